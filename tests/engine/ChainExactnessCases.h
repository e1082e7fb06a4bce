// The cases of the chain's exactness test, run on a `ChainUnderTest` that
// the including file defines: the engine alone (tests/engine) or the plug-in
// through its processor (tests/processor). The instance name of the suite is
// CHAIN_EXACTNESS_INSTANCE.
//
// The optimised block path against the plain transcription in
// tests/reference: the same samples and meter levels, bit for bit, on every
// implementation of the block path the machine can run, in mono and stereo at
// three rates, and at two where 50 ms are not a whole number of samples.
// Long runs with parameter changes between blocks, now and then a NaN or
// infinite input sample and a second preparation; and runs with
// silence gaps of every length, long enough for the chain to come to rest and
// skip its work, with parameter changes during the silence.

#pragma once

#include "BlockPathName.h"
#include "engine/FlushToZero.h"
#include "engine/ParameterTable.h"
#include "reference/ReferenceChain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <random>

namespace
{
constexpr double pi = 3.141592653589793;

struct Scenario
{
    double sampleRate;
    bool stereo;
};

// How GoogleTest shows a case's parameters: "(44100 Hz stereo, Avx2)".
void PrintTo (const Scenario& scenario, std::ostream* out)
{
    *out << scenario.sampleRate << " Hz " << (scenario.stereo ? "stereo" : "mono");
}
} // namespace

// Beside the enum (global), where GoogleTest's lookup finds it.
static void PrintTo (BlockPath path, std::ostream* out)
{
    *out << blockPathName (path);
}

namespace
{
// Whether the path can run inside processBlock, where flush-to-zero is on.
bool runsHere (BlockPath path)
{
    const ScopedFlushToZero flushToZero;
    return path == BlockPath::automatic || BlockPaths::canRun (path);
}

// The settings of the block path's benchmark.
const std::vector<std::pair<const char*, float>> benchmarkSettings = {
    { "BOOST_ID", 50.0f }, { "DRIVE_ID", 70.0f }, { "TONE_ID", 60.0f },           { "FREQUENCY_ID", 90.0f },
    { "STYLE_ID", 2.0f },  { "LINK_ID", 1.0f },   { "POSITION_ACTIVE_ID", 1.0f }, { "POSITION_ID", 10.0f },
};

// The benchmark's bass line at time t in seconds.
float benchmarkBass (int channel, double t)
{
    return (float) (channel == 0 ? 0.5 * std::sin (2.0 * pi * 55.0 * t) + 0.1 * std::sin (t * 9000.0)
                                 : 0.4 * std::sin (2.0 * pi * 82.0 * t));
}

class ChainExactness : public testing::TestWithParam<std::tuple<Scenario, BlockPath>>
{
protected:
    // Sets a parameter as a host would and returns the value the chain holds.
    float set (const char* id, float plain) { return chain->set (id, plain); }

    float value (const char* id) { return chain->value (id); }

    // Sets parameters on the chain under test and, once each in order of first
    // change as the plug-in delivers them, on the reference.
    void change (const std::vector<std::pair<const char*, float>>& changes)
    {
        std::vector<std::string> order;
        for (const auto& [id, plain] : changes)
        {
            set (id, plain);
            if (std::find (order.begin(), order.end(), id) == order.end())
                order.emplace_back (id);
        }
        for (const auto& id : order)
            reference.set (id, value (id.c_str()));
    }

    // Prepares both chains with the given settings applied at the first
    // preparation, as a restored session would be.
    void prepare (const std::vector<std::pair<const char*, float>>& settings)
    {
        const auto [scenario, path] = GetParam();
        chain->setBlockPath (path);
        sampleRate = scenario.sampleRate;
        stereo = scenario.stereo;
        ASSERT_TRUE (chain->setLayout (stereo));

        for (const auto& [id, plain] : settings)
            set (id, plain);
        chain->prepare (sampleRate, 512);
        for (const auto& parameter : ParameterTable::parameters)
            reference.set (parameter.id, value (parameter.id));
        reference.prepare (sampleRate);
        ASSERT_EQ (chain->latency(), reference.latency);
    }

    // Runs `total` samples through both chains in blocks of the given sizes
    // (in turn) and compares every sample, the meter levels after every block
    // and the latency. `beforeBlock` may change parameters or prepare again.
    void compare (long long total, const std::vector<int>& blockSizes,
                  const std::function<float (int channel, long long i)>& signal,
                  const std::function<void (int blockIndex, long long position)>& beforeBlock)
    {
        SCOPED_TRACE ("the chain and tests/reference/ReferenceChain.h differ: a change to the chain's arithmetic "
                      "(dsp/, engine/) or a new parameter's goes into the reference too, written out plainly");
        long long position = 0;
        int blockIndex = 0;

        while (position < total)
        {
            const int n =
                (int) std::min<long long> (blockSizes[(size_t) blockIndex % blockSizes.size()], total - position);
            beforeBlock (blockIndex, position);

            std::vector<float> left ((size_t) n), right ((size_t) n);
            std::vector<float> expectedLeft ((size_t) n), expectedRight ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                expectedLeft[(size_t) i] = signal (0, position + i);
                expectedRight[(size_t) i] = signal (1, position + i);
                left[(size_t) i] = expectedLeft[(size_t) i];
                right[(size_t) i] = stereo ? expectedRight[(size_t) i] : 0.0f;
            }

            chain->process (left.data(), stereo ? right.data() : nullptr, n);
            {
                const ScopedFlushToZero flushToZero;
                reference.process (expectedLeft.data(), stereo ? expectedRight.data() : nullptr, n);
            }

            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (std::memcmp (&left[(size_t) i], &expectedLeft[(size_t) i], sizeof (float)), 0)
                    << "left, block " << blockIndex << " sample " << i << ": " << left[(size_t) i] << " vs "
                    << expectedLeft[(size_t) i];
                if (stereo)
                {
                    ASSERT_EQ (std::memcmp (&right[(size_t) i], &expectedRight[(size_t) i], sizeof (float)), 0)
                        << "right, block " << blockIndex << " sample " << i << ": " << right[(size_t) i] << " vs "
                        << expectedRight[(size_t) i];
                }
            }

            if (n > 0)
            {
                ASSERT_EQ (chain->valueTracker().getNormalizedValue (0), (float) reference.meterLevel[0]) << blockIndex;
                ASSERT_EQ (chain->valueTracker().getNormalizedValue (1), (float) reference.meterLevel[1]) << blockIndex;
                // The followers' double levels too, bit for bit: the float
                // the meter reads hides a difference in the last bits, which
                // would grow with every later step.
                for (int channel = 0; channel < 2; ++channel)
                {
                    const double level = chain->valueTracker().levels[(size_t) channel].load();
                    ASSERT_EQ (std::memcmp (&level, &reference.meterLevel[channel], sizeof level), 0)
                        << "meter " << channel << ", block " << blockIndex << ": " << level << " vs "
                        << reference.meterLevel[channel];
                }
            }
            ASSERT_EQ (chain->latency(), reference.latency) << blockIndex;

            position += n;
            ++blockIndex;
        }
    }

    void SetUp() override
    {
        if (! runsHere (std::get<1> (GetParam())))
            GTEST_SKIP() << blockPathName (std::get<1> (GetParam())) << " cannot run on this machine";
    }

    // Made anew where a case needs fresh chains.
    std::optional<ChainUnderTest> chain{ std::in_place };
    Reference::Chain reference;
    double sampleRate = 44100.0;
    bool stereo = true;
};

TEST_P (ChainExactness, BitIdenticalToThePlainTranscription)
{
    prepare ({ { "BOOST_ID", 60.0f },
               { "DRIVE_ID", 80.0f },
               { "POSITION_ACTIVE_ID", 1.0f },
               { "POSITION_ID", -20.0f },
               { "LINK_ID", 1.0f } });

    std::mt19937 random (1234u + (unsigned) sampleRate + (unsigned) stereo);
    const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };
    const auto total = (long long) (6.0 * sampleRate);
    bool preparedAgain = false;

    // The noise comes from the random source in signal order; the signal
    // function is called once per sample in order.
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::mt19937 noiseSource (99u + (unsigned) sampleRate);
    const auto signal = [&] (int channel, long long k)
    {
        const double t = (double) k / sampleRate;
        float x = channel == 0 ? (float) (0.6 * std::sin (2.0 * pi * 55.0 * t) +
                                          0.2 * std::sin (2.0 * pi * 1234.0 * t) + 0.05 * noise (noiseSource))
                               : (float) (0.5 * std::sin (2.0 * pi * 82.41 * t + 0.3));
        if (k % 9973 == 1234 && k % 2 == channel)
            x = nonFinite[(size_t) (k / 9973) % std::size (nonFinite)];
        return x;
    };

    const auto beforeBlock = [&] (int blockIndex, long long position)
    {
        // Half-way, a host prepares again: both chains restart their delays
        // empty, with pending changes delivered first.
        if (! preparedAgain && position > total / 2)
        {
            preparedAgain = true;
            set ("POSITION_ID", 30.0f);
            chain->prepare (sampleRate, 512);
            reference.set ("POSITION_ID", value ("POSITION_ID"));
            reference.prepare (sampleRate);
        }

        // Every third block, a few parameter changes.
        if (blockIndex % 3 == 2)
        {
            std::vector<std::pair<const char*, float>> changes;
            for (int c = 0; c < 3; ++c)
            {
                const char* id = ParameterTable::parameters[random() % std::size (ParameterTable::parameters)].id;
                changes.emplace_back (
                    id, chain->fromNormalised (id, std::uniform_real_distribution<float> (0.0f, 1.0f) (random)));
            }
            change (changes);
        }
    };

    compare (total, { 512, 1, 17, 256, 700, 0, 333, 1024, 64 }, signal, beforeBlock);
}

// With style and link left alone, the band low-pass's blend and the link
// settle and the wet path takes its steady one-pass form where the machine
// has it (every other path runs stage by stage throughout); changes to every
// other setting, non-finite input and block sizes around the chunk's keep
// changing what it works on.
TEST_P (ChainExactness, SteadyStyleAndLinkStayExact)
{
    prepare (benchmarkSettings);

    std::mt19937 random (77u + (unsigned) sampleRate + (unsigned) stereo);
    const auto total = (long long) (3.0 * sampleRate);
    const auto signal = [&] (int channel, long long k)
    {
        if (k % 7919 == 555)
            return std::numeric_limits<float>::quiet_NaN();
        return benchmarkBass (channel, (double) k / sampleRate);
    };
    const auto beforeBlock = [&] (int blockIndex, long long)
    {
        if (blockIndex % 4 != 3)
            return;
        const auto& entry = ParameterTable::parameters[random() % std::size (ParameterTable::parameters)];
        if (std::strcmp (entry.id, "STYLE_ID") == 0 || std::strcmp (entry.id, "LINK_ID") == 0)
            return;
        change ({ { entry.id,
                    chain->fromNormalised (entry.id, std::uniform_real_distribution<float> (0.0f, 1.0f) (random)) } });
    };

    compare (total, { 512, 256, 255, 257, 1, 1024, 100 }, signal, beforeBlock);

    const ScopedFlushToZero flushToZero;
    if (BlockPaths::resolve (std::get<1> (GetParam())) == BlockPath::avx2)
    {
        EXPECT_GT (chain->bassEnhancer().steadyPairs, total / 2) << "the steady pass hardly ran";
    }
    else
    {
        EXPECT_EQ (chain->bassEnhancer().steadyPairs, 0);
    }
}

// Bursts of bass between silences of 1, chunk - 1, chunk, chunk + 1 samples
// and of many chunks, with block sizes that make the silences start and end
// inside the chain's chunks, and parameter changes during the long silences:
// the chain comes to rest and skips its work there (it is counted), and
// every sample and meter level stays exact, the meter's release included.
// (How soon filter tails reach a state that stays as it is depends on the
// exact arithmetic near the smallest normal numbers; these settings rest in
// every scenario within the long silences.)
TEST_P (ChainExactness, SilenceGapsStayExact)
{
    prepare ({ { "BOOST_ID", 70.0f },
               { "DRIVE_ID", 60.0f },
               { "FREQUENCY_ID", 90.0f },
               { "TONE_ID", 30.0f },
               { "POSITION_ACTIVE_ID", 1.0f },
               { "POSITION_ID", 15.0f } });

    const int chunk = 256;
    const auto second = (long long) sampleRate;
    const long long burst = second / 4;
    const long long gaps[] = { 1, chunk - 1, chunk, chunk + 1, 6 * second, 3 * chunk + 17, 4 * second, 2 };

    // The schedule: burst, gap, burst, gap, ...; each gap's silence starts
    // at `silenceStart[g]`.
    std::vector<long long> silenceStart;
    long long t = 0;
    for (const long long gap : gaps)
    {
        t += burst;
        silenceStart.push_back (t);
        t += gap;
    }
    const long long total = t + burst;

    const auto inSilence = [&] (long long k)
    {
        for (size_t g = 0; g < silenceStart.size(); ++g)
            if (k >= silenceStart[g] && k < silenceStart[g] + gaps[g])
                return true;
        return false;
    };
    const auto signal = [&] (int channel, long long k)
    {
        if (inSilence (k))
            return 0.0f;
        const double s = (double) k / sampleRate;
        return (float) (0.5 * std::sin (2.0 * pi * (channel == 0 ? 55.0 : 73.0) * s) +
                        0.1 * std::sin (2.0 * pi * 1500.0 * s));
    };

    // During the long silences: changes of mix and link, whose glides wake
    // the resting chain for a moment; changes of the gains around it, which
    // do not; and changes of style, position and solo, whose glides keep it
    // awake for the rest of the silence.
    const long long longGap1 = silenceStart[4], longGap2 = silenceStart[6];
    std::vector<std::pair<long long, std::vector<std::pair<const char*, float>>>> changes = {
        { longGap1 + 9 * second / 2, { { "BOOST_ID", 40.0f }, { "LINK_ID", 1.0f } } },
        { longGap1 + 5 * second, { { "OUTPUT_ID", -6.0f }, { "INPUT_ID", 3.0f } } },
        { longGap2 + second, { { "STYLE_ID", 3.0f }, { "POSITION_ID", -10.0f }, { "SOLO_ID", 1.0f } } },
    };
    size_t nextChange = 0;
    const auto beforeBlock = [&] (int, long long position)
    {
        while (nextChange < changes.size() && position >= changes[nextChange].first)
            change (changes[nextChange++].second);
    };

    compare (total, { 100, 512, 1, 300, 256, 255, 257, 1024, 7 }, signal, beforeBlock);
    EXPECT_GT (chain->bassEnhancer().silentPairsSkipped, second) << "the chain hardly came to rest";
}

// The rest check cannot forget a setting: for every parameter of the table,
// fresh chains rest on silence, the parameter moves while the silence goes
// on, and the bass after it must equal the reference; the same with the
// parameter moved back. A setting whose glide or stage the rest check leaves
// out keeps the chain skipping its work while that glide should move, and
// the bass after it differs.
TEST_P (ChainExactness, EveryParameterMovedAtRestWakesTheChain)
{
    const std::vector<std::pair<const char*, float>> settings = {
        { "BOOST_ID", 70.0f }, { "DRIVE_ID", 60.0f },          { "FREQUENCY_ID", 90.0f },
        { "TONE_ID", 30.0f },  { "POSITION_ACTIVE_ID", 1.0f }, { "POSITION_ID", 15.0f },
    };
    const auto second = (long long) sampleRate;
    // The move falls between blocks of 512; the whole block after it (two
    // of the chain's chunks) is still silence, while the glides it starts
    // are under way, and the bass comes back before they have settled.
    const int block = 512;
    const long long moveAt = block * (second / 4 / block), silenceEnd = moveAt + block + 100;
    const long long total = silenceEnd + second / 4;
    const auto signal = [&] (int channel, long long k)
    {
        if (k < silenceEnd)
            return 0.0f;
        const double x = (double) k / sampleRate;
        return (float) (0.5 * std::sin (2.0 * pi * (channel == 0 ? 55.0 : 73.0) * x) +
                        0.1 * std::sin (2.0 * pi * 1500.0 * x));
    };

    for (const auto& parameter : ParameterTable::parameters)
    {
        const float usual = [&]
        {
            for (const auto& [id, plain] : settings)
                if (std::strcmp (id, parameter.id) == 0)
                    return plain;
            return parameter.defaultValue;
        }();
        const float moved = usual != parameter.end ? parameter.end : parameter.start;

        for (const auto& move : { std::pair (usual, moved), std::pair (moved, usual) })
        {
            const float from = move.first, to = move.second;
            chain.emplace();
            reference = Reference::Chain();
            auto start = settings;
            start.emplace_back (parameter.id, from);
            prepare (start);

            long long skippedBefore = -1;
            const auto beforeBlock = [&] (int, long long position)
            {
                if (skippedBefore < 0 && position >= moveAt)
                {
                    skippedBefore = chain->bassEnhancer().silentPairsSkipped;
                    change ({ { parameter.id, to } });
                }
            };
            compare (total, { block }, signal, beforeBlock);
            if (HasFatalFailure())
            {
                ADD_FAILURE() << parameter.id << " moved from " << from << " to " << to
                              << " while the chain rested, and the chain differs after it. If this parameter has a "
                                 "glide or a stage of its own, BassEnhancer::isAtRestOn() (or, for the gains, the "
                                 "resting check in SignalChain::processChunk()) must check that it holds.";
                return;
            }
            EXPECT_GT (skippedBefore, 0) << "the chain did not come to rest before " << parameter.id << " moved to "
                                         << to << ", so the case proves nothing";
        }
    }
}

// Silence after bass at settings whose tone filter never comes to rest (its
// last sections keep a tiny limit cycle that the flush of tiny values
// feeds): the stages before it rest, and only the tone filter and what
// follows it run, with changes to the gains after it during the silence.
TEST_P (ChainExactness, TailsThatNeverRestStayExact)
{
    prepare (benchmarkSettings);

    const auto second = (long long) sampleRate;
    const long long total = 14 * second;
    const auto signal = [&] (int channel, long long k)
    {
        if ((k >= second && k < 10 * second) || k >= 10 * second + second / 4)
            return 0.0f;
        return benchmarkBass (channel, (double) k / sampleRate);
    };
    std::vector<std::pair<long long, std::vector<std::pair<const char*, float>>>> changes = {
        { 7 * second, { { "BOOST_ID", 80.0f } } },
        { 8 * second, { { "OUTPUT_ID", -3.0f }, { "SOLO_ID", 1.0f } } },
    };
    size_t nextChange = 0;
    const auto beforeBlock = [&] (int, long long position)
    {
        while (nextChange < changes.size() && position >= changes[nextChange].first)
            change (changes[nextChange++].second);
    };

    compare (total, { 512, 256, 1, 255, 257, 1024 }, signal, beforeBlock);
    EXPECT_GT (chain->bassEnhancer().upstreamRestingPairs, second) << "the stages before the tone filter hardly rested";
}

// Every path is forced in turn, so each one that the machine can run is
// proven; a machine without AVX2 skips that path and still proves the others.
INSTANTIATE_TEST_SUITE_P (CHAIN_EXACTNESS_INSTANCE, ChainExactness,
                          testing::Combine (testing::Values (Scenario{ 44100.0, true }, Scenario{ 48000.0, true },
                                                             Scenario{ 96000.0, true }, Scenario{ 44100.0, false },
                                                             Scenario{ 48000.0, false }, Scenario{ 96000.0, false },
                                                             Scenario{ 22050.0, true }, Scenario{ 11025.0, false }),
                                            testing::Values (BlockPath::softwareFlush, BlockPath::sse2, BlockPath::avx2,
                                                             BlockPath::automatic)),
                          [] (const auto& test)
                          {
                              const Scenario scenario = std::get<0> (test.param);
                              return std::string (scenario.stereo ? "Stereo" : "Mono") +
                                     std::to_string ((int) scenario.sampleRate) +
                                     blockPathName (std::get<1> (test.param));
                          });
} // namespace
