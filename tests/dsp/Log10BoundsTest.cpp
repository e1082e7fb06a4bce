#include "dsp/Log10Bounds.h"
#include "dsp/BlockPath.h"
#include "dsp/Log10BoundsQuad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
double estimateOf (double level)
{
    return StereoPair::left (Log10Bounds::estimate (StereoPair::broadcast (level)));
}

// Levels spread over [low, 1): log-uniform random ones and the edges of the
// estimate's own case split (powers of two and their neighbours, the
// neighbours of sqrt(2) times a power of two, the largest level below 1).
std::vector<double> levelsFrom (double low)
{
    std::vector<double> levels;
    std::mt19937_64 random (17);
    std::uniform_real_distribution<double> exponent (std::log2 (low), 0.0);
    for (int i = 0; i < 400000; ++i)
        levels.push_back (std::exp2 (exponent (random)));

    for (double p = 0.5; p >= low; p *= 0.5)
        for (const double centre : { p, p * 1.4142135623730951 })
            for (double v = centre, k = 0; k < 8; ++k)
            {
                levels.push_back (v);
                v = std::nextafter (v, 0.0);
            }
    levels.push_back (std::nextafter (1.0, 0.0));
    levels.push_back (low);
    return levels;
}

// The estimate against the library's log10 over the whole accepted range and
// from the meter's floor up: within the error bound of its comment plus the
// library's own, and so well inside the bounds' margin.
TEST (Log10Bounds, EstimateWithinTheMarginOfTheLibrary)
{
    struct Case
    {
        const char* name;
        double low;
        double limit;
    };
    for (const Case c : { Case{ "whole range", Log10Bounds::smallest, 6.4e-15 },
                          Case{ "from the meter floor", 0.003981071705534973, 1.9e-15 } })
    {
        double worst = 0.0, worstLevel = 0.0;
        for (const double level : levelsFrom (c.low))
        {
            const double error = std::abs (estimateOf (level) - std::log10 (level));
            if (error > worst)
            {
                worst = error;
                worstLevel = level;
            }
        }
        EXPECT_LE (worst, c.limit) << c.name << ", at " << worstLevel;
        EXPECT_LT (c.limit, Log10Bounds::margin) << c.name;
    }
}

// estimate() of four levels in AVX2 registers, each level that
// inRangeQuad() refuses replaced by 1 first, as the meter's AVX2 path takes
// them.
__attribute__ ((target ("avx2"))) void estimateFourAvx2 (const double* levels, double* estimates, double floor)
{
    const __m256d level = _mm256_loadu_pd (levels);
    _mm256_storeu_pd (estimates, Log10Bounds::estimateQuad (_mm256_blendv_pd (
                                     _mm256_set1_pd (1.0), level, Log10Bounds::inRangeQuad (level, floor))));
}

// The AVX2 estimate gives the SSE2 estimate's bits in every lane, levels out
// of range included.
TEST (Log10Bounds, Avx2EstimateIsBitIdentical)
{
    if (! BlockPaths::avx2Supported())
        GTEST_SKIP() << "no AVX2 on this CPU";

    const double floor = 0.003981071705534973;
    std::vector<double> levels = levelsFrom (Log10Bounds::smallest);
    levels.resize (4004);
    levels[3] = 1.0;
    levels[10] = 2.0;
    levels[17] = std::nan ("");
    levels[24] = 1e-12;
    levels[31] = 0.0;

    for (size_t first = 0; first < levels.size(); first += 4)
    {
        double estimates[4];
        estimateFourAvx2 (levels.data() + first, estimates, floor);
        for (size_t i = first; i < first + 4; ++i)
        {
            const auto level = StereoPair::broadcast (levels[i]);
            const double expected = StereoPair::left (Log10Bounds::estimate (
                StereoPair::select (Log10Bounds::inRange (level, floor), level, StereoPair::broadcast (1.0))));
            ASSERT_EQ (std::memcmp (&estimates[i - first], &expected, sizeof expected), 0)
                << "level " << i << " (" << levels[i] << "): " << estimates[i - first] << " vs " << expected;
        }
    }
}

// Levels outside the accepted range (NaN, 1 and above, below the smallest
// level or the floor given) are not in range, whatever the estimate says.
TEST (Log10Bounds, RangeExcludesWhatTheEstimateCannotBound)
{
    const double floor = 0.003981071705534973;
    const auto inRange = [floor] (double level)
    { return _mm_movemask_pd (Log10Bounds::inRange (StereoPair::broadcast (level), floor)) == 3; };

    EXPECT_TRUE (inRange (floor));
    EXPECT_TRUE (inRange (0.5));
    EXPECT_TRUE (inRange (std::nextafter (1.0, 0.0)));
    EXPECT_FALSE (inRange (1.0));
    EXPECT_FALSE (inRange (2.0));
    EXPECT_FALSE (inRange (std::nextafter (floor, 0.0)));
    EXPECT_FALSE (inRange (std::nan ("")));
    EXPECT_FALSE (_mm_movemask_pd (Log10Bounds::inRange (StereoPair::broadcast (1e-12), 0.0)) != 0);
}
} // namespace
