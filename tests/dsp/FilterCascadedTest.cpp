/*
 * Runs a stereo cascade whose output is a blend of slopes, each with its own smoothed gain, and
 * checks both the filtering and the blending. A cascade is configured and initialized first, which
 * leaves its gains still fading in. Tests of steady levels then force the gains to their end
 * values, while tests of the fade let process() move them sample by sample. Gains, coefficients
 * and filter history are read directly from the objects, so the tests depend on those members as
 * well as on the output.
 */
#include "dsp/FilterCascaded.h"

#include "common/Signals.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
FilterCascaded makeCascade (FilterCascaded::Response response, int slope, double hz, double sampleRate)
{
    FilterCascaded f;
    f.setResponse (response);
    f.setSlope (slope);
    f.setFrequency (hz);
    f.initialize (sampleRate);
    return f;
}

// Puts the selected slope's gain at 1 and the others at 0, skipping the fade. The pointer
// difference is the gain's index, so this must follow setSlope().
void settleGains (FilterCascaded& f)
{
    for (auto& g : f.slopeGains)
        g.setCurrentValue (&g - f.slopeGains.data() == f.slope ? 1.0 : 0.0);
}

// The cascade is taken by value: each measurement starts from the caller's state and leaves no
// history behind for the next one.
double gainDb (FilterCascaded f, double hz, double sampleRate)
{
    return Signals::measuredGainDb ([&] (double& l, double& r) { f.process (l, r); }, hz, sampleRate);
}

TEST (FilterCascaded, SlopePerOctaveInTheStopBand)
{
    const double sr = 48000.0;
    struct Case
    {
        FilterCascaded::Response response;
        int slope;
        // Far lies further from the 100 Hz cutoff than near, so near minus far is positive for
        // both responses. The steepest low-pass is measured an octave closer in, where it is down
        // by roughly 144 and 192 dB instead of 192 and 240.
        double nearHz, farHz; // one octave apart, well inside the stop band
        double dbPerOctave;
    };

    using R = FilterCascaded::Response;
    const Case cases[] = {
        { R::LowPass, 0, 1600.0, 3200.0, 6.0 },  { R::LowPass, 1, 1600.0, 3200.0, 12.0 },
        { R::LowPass, 2, 1600.0, 3200.0, 24.0 }, { R::LowPass, 3, 800.0, 1600.0, 48.0 },
        { R::HighPass, 0, 12.5, 6.25, 6.0 },     { R::HighPass, 1, 12.5, 6.25, 12.0 },
        { R::HighPass, 2, 12.5, 6.25, 24.0 },    { R::HighPass, 3, 25.0, 12.5, 48.0 },
    };

    for (const auto& c : cases)
    {
        auto f = makeCascade (c.response, c.slope, 100.0, sr);
        settleGains (f);
        const double nearDb = gainDb (f, c.nearHz, sr);
        const double farDb = gainDb (f, c.farHz, sr);
        const double passDb = gainDb (f, c.response == R::LowPass ? 10.0 : 2000.0, sr);
        // The tolerance scales with the slope: 0.48 dB at 6 dB per octave, 3.84 dB at 48.
        EXPECT_NEAR (nearDb - farDb, c.dbPerOctave, c.dbPerOctave * 0.08)
            << (c.response == R::LowPass ? "low" : "high") << "-pass slope " << c.slope << ": " << nearDb << " dB at "
            << c.nearHz << " Hz, " << farDb << " dB at " << c.farHz << " Hz, pass band " << passDb << " dB";
        // Each section peaks a little (Qe about 0.98), so the pass band sits a
        // fraction of a dB above unity.
        EXPECT_NEAR (passDb, 0.0, 0.5) << "pass band, slope " << c.slope;
    }
}

TEST (FilterCascaded, FadesInOverFiftyMilliseconds)
{
    const double sr = 44100.0;
    auto fresh = makeCascade (FilterCascaded::Response::LowPass, 2, 500.0, sr);
    auto settled = fresh;
    settleGains (settled);

    const auto x = Signals::sine (100.0, sr, 4000);
    double ratioAt50ms = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        double l = x[i], r = x[i], ls = x[i], rs = x[i];
        fresh.process (l, r);
        settled.process (ls, rs);
        if (i == 0)
        {
            EXPECT_LT (std::abs (l), 1e-6);
        }
        // Index 2204 is the 2205th sample, 0.05 * 44100, where the gain has covered 1 - exp
        // (-4.605), about 0.99.
        if (i == 2204)
            ratioAt50ms = fresh.slopeGains[2].current;
        // Both copies filter the same input, so their ratio is the fading gain alone. Samples near
        // zero are left out because the division would magnify rounding errors.
        if (std::abs (ls) > 0.1)
        {
            EXPECT_NEAR (l / ls, fresh.slopeGains[2].current, 1e-9) << i;
        }
    }
    EXPECT_NEAR (ratioAt50ms, 0.99, 0.0005);
}

TEST (FilterCascaded, SlopeChangeCrossfadesWithoutAJump)
{
    const double sr = 44100.0;
    auto f = makeCascade (FilterCascaded::Response::LowPass, 1, 400.0, sr);
    settleGains (f);

    const auto x = Signals::sine (150.0, sr, 3 * 44100);
    double previous = 0.0, steadyStep = 0.0, fadeStep = 0.0, steadyAfter = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (i == 44100)
            f.setSlope (3);
        double l = x[i], r = x[i];
        f.process (l, r);
        const double step = std::abs (l - previous);
        previous = l;
        // The first half second is skipped so that the filter's onset doesn't count as a steady
        // step. The fade window is 100 ms, after which about 0.01 * 0.01 of the change remains.
        if (i > 22050 && i < 44100)
            steadyStep = std::max (steadyStep, step);
        else if (i >= 44100 && i < 44100 + 4410)
            fadeStep = std::max (fadeStep, step);
        else if (i > 44100 + 22050)
            steadyAfter = std::max (steadyAfter, step);
    }
    // The fade moves between two settled signals: no sample-to-sample step
    // larger than either signal's own.
    EXPECT_LT (fadeStep, std::max (steadyStep, steadyAfter) * 1.02)
        << "largest step while fading " << fadeStep << ", steady before " << steadyStep << ", after " << steadyAfter;
    EXPECT_NEAR (f.slopeGains[3].current, 1.0, 1e-6);
    EXPECT_NEAR (f.slopeGains[1].current, 0.0, 1e-6);
}

TEST (FilterCascaded, FrequencyAboveNyquistLimitsOnlyTheSections)
{
    auto f = makeCascade (FilterCascaded::Response::LowPass, 2, 100.0, 44100.0);
    f.setFrequency (30000.0);
    // The sections stop at half the sample rate, 44100 / 2, while the first-order filter keeps the
    // requested value.
    for (const auto& s : f.sections)
        EXPECT_EQ (s.frequency, 22050.0);
    EXPECT_EQ (f.firstOrder.frequency, 30000.0);
}

TEST (FilterCascaded, InitializeRecomputesAndClearsButKeepsTheBlend)
{
    auto f = makeCascade (FilterCascaded::Response::HighPass, 2, 500.0, 44100.0);
    for (int i = 0; i < 1000; ++i)
    {
        double l = std::sin (i * 0.05), r = l;
        f.process (l, r);
    }
    // After 1000 of the 2205 samples the gain is near 0.88, so a reset to either 0 or 1 would
    // show.
    const double blend = f.slopeGains[2].current;

    f.initialize (96000.0);

    Filter expected;
    expected.type = Filter::HighPass;
    expected.frequency = 500.0;
    expected.sampleRate = 96000.0;
    expected.calculateCoefficients();

    for (const auto& s : f.sections)
    {
        EXPECT_EQ (s.b0, expected.b0);
        EXPECT_EQ (s.a1, expected.a1);
        EXPECT_EQ (s.a2, expected.a2);
        EXPECT_EQ (s.xl1, 0.0);
        EXPECT_EQ (s.yr2, 0.0);
    }
    EXPECT_EQ (f.firstOrder.yl1, 0.0);
    EXPECT_EQ (f.firstOrder.sampleRate, 96000.0);
    EXPECT_EQ (f.slopeGains[2].current, blend);
    // The fade time stays 50 ms at the new rate, now 4800 samples.
    EXPECT_DOUBLE_EQ (f.slopeGains[2].coefficient, 1.0 - std::exp (-4.605 / (0.05 * 96000.0)));
}

TEST (FilterCascaded, SlopeOutsideTheRangeFadesToSilence)
{
    auto f = makeCascade (FilterCascaded::Response::LowPass, 2, 500.0, 44100.0);
    settleGains (f);
    // No gain has index 7, so all of them head for 0. One second is twenty fade times, and the
    // last input is about 0.92, so a tiny output comes from the gains and not from a zero
    // crossing.
    f.setSlope (7);
    double l = 0.0;
    for (int i = 0; i < 44100; ++i)
    {
        l = std::sin (i * 0.01);
        double r = l;
        f.process (l, r);
    }
    EXPECT_LT (std::abs (l), 1e-6);
}
} // namespace
