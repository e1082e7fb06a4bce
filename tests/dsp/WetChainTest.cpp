// The steady one-pass wet path against the stage-by-stage path of the same
// enhancer: the same samples bit for bit where it runs, and a block whose
// band low-pass output is not finite refused and left to the stage-by-stage
// path, whose blend is then not the single gain's.

#include "dsp/WetChain.h"
#include "dsp/BassEnhancer.h"

#include "engine/FlushToZero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
struct Enhancer
{
    BassEnhancer e;

    Enhancer()
    {
        e.driveAmount = 0.7;
        e.boostGain = 2.0;
        e.initialize (48000.0);
        // Every blend settled on its slope's gain, as some seconds after a
        // change of style.
        for (auto* f : { &e.bandLowPass, &e.bandHighPass, &e.toneLowPass })
            for (int k = 0; k < FilterCascaded::numSlopes; ++k)
                f->slopeGains[(size_t) k].current = f->slope == k ? 1.0 : 0.0;
    }

    // One block of a bass line through processBlock on `path`; returns the
    // output pairs.
    std::vector<double> run (BlockPath path, int block, int numPairs)
    {
        alignas (16) static double dry[2 * 512], levels[2 * 512];
        std::vector<double> pairs ((size_t) (2 * numPairs) + 2);
        double* const p = pairs.data() + (reinterpret_cast<std::uintptr_t> (pairs.data()) % 16 == 0 ? 0 : 1);
        for (int i = 0; i < numPairs; ++i)
        {
            const double t = (block * numPairs + i) / 48000.0;
            p[2 * i] = 0.5 * std::sin (2.0 * 3.141592653589793 * 55.0 * t);
            p[2 * i + 1] = 0.4 * std::sin (2.0 * 3.141592653589793 * 82.0 * t);
        }
        e.processBlock (p, dry, levels, numPairs, path);
        return std::vector<double> (p, p + 2 * numPairs);
    }
};

bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

TEST (WetChain, GivesTheStageByStageSamplesAndRefusesAnOutputThatIsNotFinite)
{
    if (! BlockPaths::avx2Supported())
        GTEST_SKIP() << "no AVX2 on this machine";
    const ScopedFlushToZero flushToZero;

    Enhancer fused, staged;
    ASSERT_TRUE (WetChain::isSteady (fused.e));

    // Block sizes around the pass's own start and end (it runs 12 samples
    // behind its input) and a whole chunk.
    int block = 0;
    for (const int n : { 1, 5, 11, 12, 13, 64, 256, 255 })
    {
        const auto a = fused.run (BlockPath::avx2, block, n);
        const auto b = staged.run (BlockPath::sse2, block, n);
        ASSERT_TRUE (sameBits (a, b)) << "block of " << n;
        ++block;
    }
    EXPECT_GT (fused.e.steadyPairs, 0);

    // An infinite state in section 3 of the band low-pass: every later output
    // is not finite, and the full blend (+0 times infinity) differs from the
    // single gain's. The pass must leave such a block alone.
    const long long steadyBefore = fused.e.steadyPairs;
    fused.e.bandLowPass.sections[2].yl1 = std::numeric_limits<double>::infinity();
    staged.e.bandLowPass.sections[2].yl1 = std::numeric_limits<double>::infinity();
    const auto a = fused.run (BlockPath::avx2, block, 256);
    const auto b = staged.run (BlockPath::sse2, block, 256);
    EXPECT_TRUE (sameBits (a, b));
    EXPECT_EQ (fused.e.steadyPairs, steadyBefore);
}
} // namespace
