/*
 * Checks the one-pole glides: Smoother moves its current value towards a target by a fixed
 * fraction per sample, and AttackReleaseSmoother picks one of two fractions by direction. Expected
 * values come from the law 1 - exp(logConstant / samples), with the time turned into samples at
 * the sample rate.
 */
#include "dsp/Smoother.h"
#include "dsp/AttackReleaseSmoother.h"

#include <gtest/gtest.h>

namespace
{
TEST (Smoother, CoefficientsFollowTheGlideLaw)
{
    struct Case
    {
        double timeMs, logConstant, coefficient;
    };

    // 20 ms at 44.1 kHz is 882 samples, and 1 - exp(-4.605 / 882) is 0.0052075; a time of zero
    // gives 1, a jump.
    const Case cases[] = {
        { 20.0, -4.605, 0.005207482243159367 },
        { 50.0, -4.605, 0.0020862561103415223 },
        { 250.0, -1.00239343, 9.091590590082355e-05 },
        { 0.0, -4.605, 1.0 },
    };

    for (const auto& c : cases)
    {
        Smoother s (c.timeMs, 0.0, c.logConstant);
        EXPECT_DOUBLE_EQ (s.coefficient, c.coefficient) << c.timeMs << " ms";
    }
}

// The value after `steps` glides towards `target`.
double glide (Smoother& s, double target, int steps)
{
    double v = s.current;
    for (int i = 0; i < steps; ++i)
        v = s.getNextValue (target);
    return v;
}

TEST (Smoother, ReachesNinetyNinePercentAfterItsTime)
{
    Smoother s (20.0, 0.0);
    // The 882nd step reaches 1 - exp(-4.605), about 0.99, so one step earlier is still below.
    double v = glide (s, 1.0, 881);
    EXPECT_LT (v, 0.99);
    v = s.getNextValue (1.0);
    EXPECT_NEAR (v, 0.99, 0.0001);
}

TEST (Smoother, SampleRateChangeKeepsTheValue)
{
    Smoother s (20.0, 0.25);
    s.setSampleRate (96000.0);
    EXPECT_EQ (s.current, 0.25);
    EXPECT_DOUBLE_EQ (s.coefficient, 1.0 - std::exp (-4.605 / (0.02 * 96000.0)));
}

TEST (Smoother, StopsJustShortOfATargetAndStaysThere)
{
    Smoother s (20.0, 0.0);
    // Near 1 the step shrinks until adding it rounds back to the same double, about 1e-14 short of
    // the target.
    const double v = glide (s, 1.0, 100000);

    EXPECT_LT (v, 1.0);
    EXPECT_GT (v, 1.0 - 1e-13);
    EXPECT_EQ (s.getNextValue (1.0), v);
}

TEST (Smoother, TargetEqualToCurrentChangesNothing)
{
    Smoother s (20.0, 0.5);
    s.coefficient = std::nan (""); // any arithmetic would show
    EXPECT_EQ (s.getNextValue (0.5), 0.5);
    EXPECT_EQ (s.current, 0.5);
}

TEST (Smoother, TimeZeroJumpsInOneStep)
{
    Smoother s (20.0, 0.0);
    s.setTime (0.0);
    EXPECT_EQ (s.getNextValue (0.7), 0.7);
}

TEST (Smoother, TinyValuesFlushToZero)
{
    Smoother t (20.0, 3e-308);
    // Half of 3e-308 falls below the smallest normal double, about 2.2e-308.
    t.coefficient = 0.5;
    EXPECT_EQ (t.getNextValue (0.0), 0.0) << "1.5e-308 is subnormal";
}

TEST (AttackReleaseSmoother, SlewCoefficientsAtFullDrive)
{
    AttackReleaseSmoother s;
    // 0.5 ms is 22.05 samples and 2.5 ms is 110.25.
    s.setTimes (0.5, 2.5);
    EXPECT_NEAR (s.attackCoefficient, 0.1885, 0.0001);
    EXPECT_NEAR (s.releaseCoefficient, 0.0409, 0.0001);
}

TEST (AttackReleaseSmoother, RisesWithAttackAndFallsWithRelease)
{
    AttackReleaseSmoother s;
    s.setTimes (0.5, 2.5);

    // Starting from 0, one step towards 1 equals the coefficient itself.
    const double up = s.process (1.0);
    EXPECT_DOUBLE_EQ (up, s.attackCoefficient);
    const double down = s.process (0.0);
    EXPECT_DOUBLE_EQ (down, up + (0.0 - up) * s.releaseCoefficient);
    EXPECT_EQ (s.process (down), down);
}

TEST (AttackReleaseSmoother, ZeroTimesPassTheInputUnchanged)
{
    AttackReleaseSmoother s;
    // A coefficient of 1 lands on the input up to the rounding of
    // current + (x - current).
    for (double x : { 0.3, -0.7, 0.1, 0.1, -1e-5 })
        EXPECT_NEAR (s.process (x), x, 1e-15);
}
} // namespace
