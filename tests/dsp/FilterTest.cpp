/*
 * Checks the filter designs from two sides: the magnitude worked out from the stored coefficients,
 * and the samples that come out of process(). makeFilter() fills in the settings and then calls
 * calculateCoefficients(), responseDb() reads the result at one frequency, and responseTable()
 * prints the whole curve when an expectation fails. The remaining tests work on the state behind
 * process(): silence before any design, flushing of subnormal outputs, separate channels, and
 * coefficients that survive an unknown type.
 */
#include "dsp/Filter.h"

#include "common/Signals.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using Signals::biquadMagnitude;
using Signals::toDb;

// The settings go in before calculateCoefficients(), which works from them; a later change to a
// field has no effect on the coefficients until it is called again.
Filter makeFilter (int type, double hz, double gainDb = 0.0, double sampleRate = 44100.0)
{
    Filter f;
    f.type = type;
    f.frequency = hz;
    f.gainDb = gainDb;
    f.sampleRate = sampleRate;
    f.calculateCoefficients();
    return f;
}

double responseDb (const Filter& f, double hz)
{
    // Works from the coefficients and the filter's own sample rate alone, so the delay state plays
    // no part and a 48 kHz filter is read correctly too.
    return toDb (biquadMagnitude (f.b0, f.b1, f.b2, f.a1, f.a2, hz, f.sampleRate));
}

std::string responseTable (const Filter& f)
{
    std::ostringstream out;
    // 1 Hz and 22049 Hz lie just inside DC and the 22050 Hz Nyquist of a 44.1 kHz filter, so the
    // table shows the ends of the curve without landing exactly on a zero.
    for (double hz : { 1.0, 100.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0, 22049.0 })
        out << "  " << hz << " Hz: " << responseDb (f, hz) << " dB\n";
    return out.str();
}

// What each design must do, read from the magnitude of its stored
// coefficients.
TEST (Filter, ResponsesOfAllTypes)
{
    struct Case
    {
        const char* name;
        int type;
        double gainDb;
        double hz;       // where the response is checked
        double expectDb; // expected response there
        double toleranceDb;
    };

    const double nyquist = 22050.0;
    const Case cases[] = {
        { "low-pass DC", Filter::LowPass, 0.0, 0.0, 0.0, 1e-9 },
        { "low-pass Nyquist", Filter::LowPass, 0.0, nyquist, -300.0, 200.0 }, // a zero: far below -100 dB
        { "high-pass DC", Filter::HighPass, 0.0, 0.0, -300.0, 200.0 },
        { "high-pass Nyquist", Filter::HighPass, 0.0, nyquist, 0.0, 1e-9 },
        { "peak +6 centre", Filter::Peak, 6.0, 1000.0, 6.0, 1e-6 },
        { "peak +6 DC", Filter::Peak, 6.0, 0.0, 0.0, 1e-9 },
        { "peak -9 centre", Filter::Peak, -9.0, 1000.0, -9.0, 1e-6 },
        { "low shelf +6 DC", Filter::LowShelf, 6.0, 0.0, 6.0, 1e-9 },
        { "low shelf +6 Nyquist", Filter::LowShelf, 6.0, nyquist, 0.0, 1e-6 },
        { "low shelf -12 DC", Filter::LowShelf, -12.0, 0.0, -12.0, 1e-9 },
        { "high shelf +6 Nyquist", Filter::HighShelf, 6.0, nyquist, 6.0, 1e-6 },
        { "high shelf +6 DC", Filter::HighShelf, 6.0, 0.0, 0.0, 1e-9 },
        { "high shelf -12 Nyquist", Filter::HighShelf, -12.0, nyquist, -12.0, 1e-6 },
    };

    for (const auto& c : cases)
    {
        const auto f = makeFilter (c.type, 1000.0, c.gainDb);
        const double db = responseDb (f, c.hz);
        // An expected -300 dB marks a zero of the response. Rounding decides how deep it really
        // goes, so such a row only has to fall below -100 dB.
        if (c.expectDb <= -300.0)
            EXPECT_LT (db, -100.0) << c.name << "\n" << responseTable (f);
        else
            EXPECT_NEAR (db, c.expectDb, c.toleranceDb) << c.name << "\n" << responseTable (f);
    }
}

TEST (Filter, DefaultQualityIsReadAsOneOverOctaves)
{
    const auto f = makeFilter (Filter::LowPass, 1000.0);
    const double w0 = 2.0 * Signals::pi * 1000.0 / 44100.0;

    // a2 = (1 - alpha) / (1 + alpha) for the low-pass, so alpha follows from
    // the stored coefficient; with q = 1/sqrt(2) it is sin(w0) sinh(c sqrt 2).
    const double alpha = (1.0 - f.a2) / (1.0 + f.a2);
    EXPECT_NEAR (alpha, std::sin (w0) * std::sinh (0.3465735912322998 * std::sqrt (2.0)), 1e-15);
    // 0.34657 times sqrt(2) is 0.4901 and its sinh is 0.5100; as alpha is sin(w0) / (2 Q), the
    // effective Q is 1 / (2 * 0.5100), about 0.98, not the 0.707 stored in q.
    EXPECT_NEAR (Filter::effectiveQ (f.q), 0.98, 0.005);

    const double octaveDrop = responseDb (f, 3000.0) - responseDb (f, 6000.0);
    EXPECT_NEAR (octaveDrop, 12.0, 1.5) << "second order: about 12 dB per octave\n" << responseTable (f);

    // Qe above 1/sqrt(2) peaks above the passband near the corner.
    double peakDb = -100.0;
    for (double hz = 300.0; hz < 1500.0; hz += 5.0)
        peakDb = std::max (peakDb, responseDb (f, hz));
    // A second-order low-pass with Q 0.98 peaks at about 1.1 dB near 690 Hz, inside both the
    // scanned range and these limits.
    EXPECT_GT (peakDb, 0.5) << responseTable (f);
    EXPECT_LT (peakDb, 2.0) << responseTable (f);
}

TEST (Filter, ProcessingFollowsTheCoefficients)
{
    for (int type : { Filter::LowPass, Filter::HighPass, Filter::Peak, Filter::LowShelf, Filter::HighShelf })
    {
        auto f = makeFilter (type, 1000.0, 6.0, 48000.0);
        for (double hz : { 100.0, 1000.0, 6000.0 })
        {
            // Each frequency runs on its own copy, so no delay state is left over from the tone
            // before and f stays as designed.
            auto copy = f;
            const double measured =
                Signals::measuredGainDb ([&] (double& l, double& r) { copy.process (l, r); }, hz, 48000.0);
            EXPECT_NEAR (measured, responseDb (f, hz), 0.01) << "type " << type << " at " << hz << " Hz";
        }
    }
}

TEST (Filter, FreshFilterIsSilent)
{
    // No call to calculateCoefficients(): the filter still has its initial coefficients, which
    // must give zero for any input, however large.
    Filter f;
    for (double x : { 1.0, -0.5, 1e6, 0.25 })
    {
        double l = x, r = -x;
        f.process (l, r);
        EXPECT_EQ (l, 0.0);
        EXPECT_EQ (r, 0.0);
    }
}

TEST (Filter, TinyOutputsFlushToZero)
{
    Filter f; // coefficients written by hand: y = b0 x
    f.b0 = 1e-300;

    double l = 1e-10, r = 1e-9; // 1e-310 and 1e-309 are subnormal
    f.process (l, r);
    EXPECT_EQ (l, 0.0);
    EXPECT_EQ (r, 0.0);
    EXPECT_EQ (f.yl1, 0.0) << "the flushed value is also what is stored";

    l = 1e-7; // 1e-307 is normal and stays
    r = 0.0;
    // An exact 1e-307 also shows that the previous sample adds nothing.
    f.process (l, r);
    EXPECT_DOUBLE_EQ (l, 1e-307);
    EXPECT_EQ (r, 0.0);
}

TEST (Filter, ChannelsDoNotShareState)
{
    auto f = makeFilter (Filter::LowPass, 2000.0);
    for (int i = 0; i < 64; ++i)
    {
        // A single impulse on the left. The right output must be exactly zero, since any leak
        // through shared state would show as a small value.
        double l = i == 0 ? 1.0 : 0.0, r = 0.0;
        f.process (l, r);
        EXPECT_EQ (r, 0.0) << "sample " << i;
        if (i < 3)
        {
            EXPECT_NE (l, 0.0);
        }
    }
}

TEST (Filter, UnknownTypeKeepsCoefficients)
{
    auto f = makeFilter (Filter::LowPass, 1000.0);
    const auto before = f;
    f.type = 9;
    // The new frequency would give different coefficients, so equality below proves that nothing
    // was recalculated for type 9.
    f.frequency = 5000.0;
    f.calculateCoefficients();
    EXPECT_EQ (f.b0, before.b0);
    EXPECT_EQ (f.a1, before.a1);
    EXPECT_EQ (f.a2, before.a2);
}
} // namespace
