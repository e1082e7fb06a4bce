// The enhancer's per-sample process() against its block path: the same
// samples and wet levels bit for bit on every path the machine can run, over
// settings that change between blocks and blocks of odd sizes, and over a
// silence long enough for the block path to rest and skip its work. The
// chain's arithmetic lives in both; a change made to one and not the other
// fails here.

#include "BlockPathName.h"
#include "engine/FlushToZero.h"
#include "engine/ParameterMapping.h"
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double sampleRate = 48000.0;
constexpr long long second = 48000;

using Settings = std::vector<std::pair<const char*, double>>;

// An enhancer set through the parameter mapping, as the chain sets it.
struct Enhancer
{
    explicit Enhancer (const Settings& settings)
    {
        for (const auto& p : ParameterTable::parameters)
            set (p.id, p.defaultValue);
        for (const auto& [id, v] : settings)
            set (id, v);
        e.initialize (sampleRate);
    }

    void set (const char* id, double value) { ParameterMapping::apply (id, value, { inputGain, outputGain, e }); }

    BassEnhancer e;
    double inputGain = 1.0, outputGain = 1.0; // the mapping's other targets
};

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// Runs `total` samples of `signal` through both enhancers, in blocks of the
// given sizes in turn on `path` and sample by sample, comparing every sample
// and the wet levels. `beforeBlock` may change settings on both.
template <typename Signal, typename BeforeBlock>
void compare (Enhancer& perSample, Enhancer& block, BlockPath path, long long total, Signal signal,
              BeforeBlock beforeBlock)
{
    // What processBlock() does on its first call after initialize().
    perSample.e.startGlidesAtTargets();

    const int sizes[] = { 256, 1, 17, 255, 100, 256, 31 };
    alignas (16) std::array<double, 2 * 256> pairs{}, dry{}, levels{};
    long long k = 0;

    for (int b = 0; k < total; ++b)
    {
        beforeBlock (b, k);
        const int n = (int) std::min<long long> (sizes[b % (int) std::size (sizes)], total - k);
        for (int i = 0; i < n; ++i)
            signal (k + i, pairs[(size_t) (2 * i)], pairs[(size_t) (2 * i + 1)]);

        const std::array<double, 2 * 256> input = pairs;
        block.e.processBlock (pairs.data(), dry.data(), levels.data(), n, path);

        for (int i = 0; i < n; ++i)
        {
            double l = input[(size_t) (2 * i)], r = input[(size_t) (2 * i + 1)];
            perSample.e.process (l, r);
            ASSERT_TRUE (sameBits (l, pairs[(size_t) (2 * i)]) && sameBits (r, pairs[(size_t) (2 * i + 1)]))
                << "sample " << (k + i) << " (block " << b << "): process() gives " << l << ", " << r
                << ", the block path " << pairs[(size_t) (2 * i)] << ", " << pairs[(size_t) (2 * i + 1)]
                << ". BassEnhancer::process() and the block path (processBlock(), finishBlock(), the stage loops) "
                   "must do the same arithmetic.";
        }
        ASSERT_TRUE (sameBits (perSample.e.wetLevel[0], block.e.wetLevel[0]) &&
                     sameBits (perSample.e.wetLevel[1], block.e.wetLevel[1]))
            << "wet levels after block " << b << ": " << perSample.e.wetLevel[0] << ", " << perSample.e.wetLevel[1]
            << " vs " << block.e.wetLevel[0] << ", " << block.e.wetLevel[1];
        k += n;
    }
}

void bass (long long k, double& left, double& right)
{
    const double t = (double) k / sampleRate;
    left = 0.6 * std::sin (2.0 * pi * 55.0 * t) + 0.1 * std::sin (t * 9000.0);
    right = 0.5 * std::sin (2.0 * pi * 82.0 * t);
}

class PerSampleProcess : public testing::TestWithParam<BlockPath>
{
protected:
    void SetUp() override
    {
        if (! BlockPaths::canRun (GetParam()))
            GTEST_SKIP() << "this path cannot run on this machine";
    }

    const ScopedFlushToZero flushToZero;
};

TEST_P (PerSampleProcess, GivesTheBlockPathsSamplesAndLevelsWhileSettingsMove)
{
    const Settings start = { { "BOOST_ID", 60.0 }, { "POSITION_ACTIVE_ID", 1.0 } };
    Enhancer perSample (start), block (start);

    // Every fourth block, one setting moves to a random legal value.
    std::mt19937 random (4321u);
    const auto beforeBlock = [&] (int b, long long)
    {
        if (b % 4 != 3)
            return;
        const auto& p = ParameterTable::parameters[random() % ParameterTable::count];
        const float x = std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
        const double v = std::round ((p.start + (p.end - p.start) * x) / p.step) * p.step;
        perSample.set (p.id, v);
        block.set (p.id, v);
    };
    compare (perSample, block, GetParam(), 4 * second, bass, beforeBlock);
}

TEST_P (PerSampleProcess, GivesTheBlockPathsSamplesAndLevelsAcrossARestingSilence)
{
    // Settings and a signal whose filter tails come to rest within the
    // silence (at some, the tails keep a tiny limit cycle that never rests).
    const Settings resting = { { "BOOST_ID", 70.0 }, { "DRIVE_ID", 60.0 },          { "FREQUENCY_ID", 90.0 },
                               { "TONE_ID", 30.0 },  { "POSITION_ACTIVE_ID", 1.0 }, { "POSITION_ID", 15.0 } };
    Enhancer perSample (resting), block (resting);

    const auto signal = [] (long long k, double& left, double& right)
    {
        const double t = (double) k / sampleRate;
        const bool silent = k >= second / 2 && k < 9 * second;
        left = silent ? 0.0 : 0.5 * std::sin (2.0 * pi * 55.0 * t) + 0.1 * std::sin (2.0 * pi * 1500.0 * t);
        right = silent ? 0.0 : 0.5 * std::sin (2.0 * pi * 73.0 * t) + 0.1 * std::sin (2.0 * pi * 1500.0 * t);
    };
    compare (perSample, block, GetParam(), 10 * second, signal, [] (int, long long) {});
    EXPECT_GT (block.e.silentPairsSkipped, second) << "the block path hardly rested, so its skip went untested";
}

INSTANTIATE_TEST_SUITE_P (Paths, PerSampleProcess,
                          testing::Values (BlockPath::softwareFlush, BlockPath::sse2, BlockPath::avx2),
                          [] (const auto& test) { return blockPathName (test.param); });
} // namespace
