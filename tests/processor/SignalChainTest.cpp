// What each setting does to the sound, measured on the processor's output.

#include "ProcessorFixture.h"

#include "common/Signals.h"

#include <cmath>

namespace
{
constexpr double pi = Signals::pi;

// The channel number is a phase in radians on the 55 Hz part only, so the two channels differ
// there while the 440 Hz part is common to both. The value depends on the arguments alone, so a
// test can compute any input sample again instead of keeping it.
float bassTone (int channel, long long i, double sampleRate)
{
    const double t = (double) i / sampleRate;
    return (float) (0.5 * std::sin (2.0 * pi * 55.0 * t + channel) + 0.2 * std::sin (2.0 * pi * 440.0 * t));
}

TEST (SignalChain, NoMixLeavesTheInputTimesTheGains)
{
    struct Case
    {
        float inputDb, outputDb;
    };

    // Decibels add where gains multiply: 6 and -3 dB give +3 dB, a factor of about 1.41, and -12.5
    // and 4.2 dB give -8.3 dB, about 0.385.
    for (const auto& c : { Case{ 0.0f, 0.0f }, Case{ 6.0f, -3.0f }, Case{ -12.5f, 4.2f } })
    {
        ProcessorFixture f;
        f.set ("BOOST_ID", 0.0f);
        f.set ("INPUT_ID", c.inputDb);
        f.set ("OUTPUT_ID", c.outputDb);
        f.prepare (44100.0);

        const auto signal = [&] (int ch, long long i) { return bassTone (ch, i, 44100.0); };
        f.run (4.0, signal); // the wet gain glides down to exactly 0
        // Read after the settling run, so that index 0 of the expected signal is the input sample
        // the second run starts with.
        const long long start = f.position;
        const auto out = f.run (0.5, signal);

        const double gain = std::pow (10.0, c.inputDb / 20.0) * std::pow (10.0, c.outputDb / 20.0);
        const auto expected = [&] (int ch, size_t i) { return bassTone (ch, start + (long long) i, 44100.0) * gain; };
        EXPECT_LE (ProcessorFixture::worstDeviation (out, expected, 7), 2e-6)
            << "gains " << c.inputDb << "/" << c.outputDb << " dB";
    }
}

// Set up like the other fixture tests on purpose: each states its parameters, rate and run in full.
TEST (SignalChain, SoloFadesTheDryPathOutAndBackInTwentyMilliseconds)
{
    ProcessorFixture f;
    f.set ("BOOST_ID", 0.0f);
    f.prepare (44100.0);
    // With the boost at 0 the wet path adds nothing, so a constant input makes each output sample
    // 0.5 times the dry gain and the glide can be read straight from the output.
    const auto dc = [] (int, long long) { return 0.5f; };
    f.run (4.0, dc);

    f.set ("SOLO_ID", 1.0f);
    auto out = f.run (0.1, dc);
    // Index 880 is the 881st sample of the fade and must still be above 1 %; index 881 is the
    // 882nd, and 882 / 44100 is 20 ms.
    EXPECT_GT (out[0][880], 0.5f * 0.01f);
    EXPECT_NEAR (out[0][881], 0.5f * 0.01f, 0.0001f) << "1 % after 882 samples (20 ms)";
    EXPECT_LT (std::abs (out[0].back()), 1e-6f);

    f.set ("SOLO_ID", 0.0f);
    out = f.run (0.1, dc);
    EXPECT_NEAR (out[0][881], 0.5f * 0.99f, 0.0001f);
    EXPECT_NEAR (out[1].back(), 0.5f, 1e-6f);
}

// Link feeds the mean of the two channels to the distortion, and the mean of two equal signals is
// that signal. Linked and unlinked runs may differ by rounding, hence the tolerance, but the two
// channels of the linked run must match exactly.
TEST (SignalChain, LinkWithIdenticalChannelsChangesNothing)
{
    ProcessorFixture linked, unlinked;
    for (auto* f : { &linked, &unlinked })
    {
        f->set ("BOOST_ID", 70.0f);
        f->set ("DRIVE_ID", 80.0f);
        f->prepare (48000.0);
    }
    linked.set ("LINK_ID", 1.0f);

    const auto same = [] (int, long long i) { return bassTone (0, i, 48000.0); };
    const auto a = linked.run (1.0, same);
    const auto b = unlinked.run (1.0, same);
    for (size_t i = 0; i < a[0].size(); ++i)
    {
        ASSERT_NEAR (a[0][i], b[0][i], 1e-6f) << i;
        ASSERT_EQ (a[0][i], a[1][i]) << i;
    }
}

TEST (SignalChain, MeterValues)
{
    Template01AudioProcessor p;
    struct Case
    {
        double level, value, tolerance;
    };

    // The expected values follow 1 + dB / 48, held within 0 and 1. A level of 0.1 is -20 dB and
    // gives 1 - 20 / 48 = 0.5833; 0.00398 is -48 dB and gives 0. Levels beyond either end, and
    // level 0 with its infinite logarithm, must land exactly on the limit, so their tolerance is
    // 0.
    for (const auto& c : { Case{ 1.0, 1.0, 0.0 }, Case{ 2.5, 1.0, 0.0 }, Case{ 0.001, 0.0, 0.0 }, Case{ 0.0, 0.0, 0.0 },
                           Case{ 0.1, 0.5833333333333334, 1e-12 }, Case{ 0.003981071705534973, 0.0, 1e-12 },
                           Case{ 0.5, 1.0 - 6.0205999132796239 / 48.0, 1e-12 } })
        EXPECT_NEAR (p.meterValue (c.level), c.value, c.tolerance) << "level " << c.level;
}

TEST (SignalChain, ParameterMapping)
{
    ProcessorFixture f;
    f.set ("FREQUENCY_ID", 320.0f);
    f.set ("TONE_ID", 100.0f);
    f.set ("BOOST_ID", 50.0f);
    f.set ("DRIVE_ID", 100.0f);
    f.set ("INPUT_ID", -6.0f);
    f.prepare (44100.0);

    const auto& be = f.processor.bassEnhancer;
    // The tone cutoff is derived from the band frequency: at tone 100 % it is 8 times as high, 8 *
    // 320 = 2560 Hz, in the first-order stage and in each section alike.
    EXPECT_EQ (be.toneLowPass.firstOrder.frequency, 2560.0);
    for (const auto& s : be.toneLowPass.sections)
        EXPECT_EQ (s.frequency, 2560.0);
    EXPECT_EQ (be.bandLowPass.firstOrder.frequency, 320.0);
    EXPECT_EQ (be.bandHighPass.sections[3].frequency, 320.0);
    EXPECT_NEAR (be.boostGain, 3.9716411736214, 1e-12) << "50 %: 10^0.9 / 2, about +12 dB";
    EXPECT_EQ (be.driveAmount, 0.5);
    EXPECT_NEAR (be.slewLeft.attackCoefficient, 0.1885, 0.0001);
    EXPECT_NEAR (be.slewRight.releaseCoefficient, 0.0409, 0.0001);
    EXPECT_EQ (f.processor.inputGain, std::pow (10.0, -6.0 / 20.0));

    // A change made after the preparation reaches the chain with the next block, so a short run is
    // needed before the gain is read. Both measured points fit b * 10^(1.8 b) for a boost fraction
    // b: 0.5 gives 3.97 and 1 gives 63.1.
    f.set ("BOOST_ID", 100.0f);
    f.run (0.01, [] (int, long long) { return 0.0f; });
    EXPECT_NEAR (be.boostGain, 63.09573444801933, 1e-9) << "100 % is +36 dB";
}

TEST (SignalChain, StyleCrossfadesTheBandFiltersOnly)
{
    ProcessorFixture f;
    f.prepare (44100.0);
    // A style set while running crossfades (one set before the first sample
    // is in force at once).
    f.run (
        1.5 / 44100.0, [] (int, long long) { return 0.0f; }, 1);
    f.set ("STYLE_ID", 3.0f);
    // 2205 samples are 50 ms at 44100 Hz, the time in which the new slope's gain rises to 99 %.
    // The default style is 1, so slopeGains[1] is the one fading out and has about 1 % left.
    f.run (
        2205.0 / 44100.0, [] (int, long long) { return 0.0f; }, 2205);

    const auto& be = f.processor.bassEnhancer;
    for (const auto* filter : { &be.bandLowPass, &be.bandHighPass })
    {
        EXPECT_EQ (filter->slope, 3);
        EXPECT_NEAR (filter->slopeGains[3].current, 0.99, 0.001);
        EXPECT_LT (filter->slopeGains[1].current, 0.011);
    }
    EXPECT_EQ (be.toneLowPass.slope, 2);
    EXPECT_EQ (be.toneLowPass.slopeGains[2].current, 1.0) << "at its slope from the first sample, unchanged";
}

// While the position is active the dry path is delayed by 50 ms and the wet path by 50 ms plus the
// position: 20 gives 70 ms, -35 gives 15 ms. The reported latency is the dry delay, 0.05 * 44100 =
// 2205 samples, and does not move with the position. When it is inactive both delays and the
// latency are 0.
TEST (SignalChain, PositionAndLatency)
{
    ProcessorFixture f;
    f.prepare (44100.0);
    auto& be = f.processor.bassEnhancer;
    const auto silence = [] (int, long long) { return 0.0f; };

    EXPECT_EQ (f.processor.getLatencySamples(), 0);

    f.set ("POSITION_ID", 20.0f);
    f.run (0.01, silence);
    EXPECT_EQ (be.wetDelay.delayMs, 0.0) << "inactive position moves no delay";
    EXPECT_EQ (be.dryDelay.delayMs, 0.0);
    EXPECT_EQ (f.processor.getLatencySamples(), 0);

    f.set ("POSITION_ACTIVE_ID", 1.0f);
    f.run (0.01, silence);
    EXPECT_EQ (be.wetDelay.delayMs, 70.0) << "the stored position applies when switched on";
    EXPECT_EQ (be.dryDelay.delayMs, 50.0);
    EXPECT_EQ (f.processor.getLatencySamples(), 2205);

    f.set ("POSITION_ID", -35.0f);
    f.run (0.01, silence);
    EXPECT_EQ (be.wetDelay.delayMs, 15.0);

    f.set ("POSITION_ACTIVE_ID", 0.0f);
    f.run (0.01, silence);
    EXPECT_EQ (be.wetDelay.delayMs, 0.0);
    EXPECT_EQ (f.processor.getLatencySamples(), 0);
}

TEST (SignalChain, LatencyFollowsTheSampleRate)
{
    ProcessorFixture f;
    f.set ("POSITION_ACTIVE_ID", 1.0f);
    for (const auto& [rate, latency] :
         { std::pair{ 48000.0, 2400 }, std::pair{ 96000.0, 4800 }, std::pair{ 44100.0, 2205 } })
    {
        // One processor is prepared again at each rate without running a block, so the preparation
        // itself has to report the new latency: 50 ms are 2400, 4800 and 2205 samples.
        f.prepare (rate);
        EXPECT_EQ (f.processor.getLatencySamples(), latency) << rate;
    }
}

TEST (SignalChain, ZeroLengthBlockOnlyAppliesParameterChanges)
{
    ProcessorFixture f;
    f.prepare (48000.0);
    f.set ("INPUT_ID", 12.0f);
    f.set ("POSITION_ACTIVE_ID", 1.0f);

    // Settings made before the first sample jump to their targets on the first processed sample.
    // An empty block has none, so the target inputGain moves while the smoother has to stay where
    // it was.
    const double gainBefore = f.processor.inputGainSmoother.current;
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    f.processor.processBlock (empty, midi);

    EXPECT_EQ (f.processor.inputGain, std::pow (10.0, 12.0 / 20.0));
    EXPECT_EQ (f.processor.getLatencySamples(), 2400);
    EXPECT_EQ (f.processor.inputGainSmoother.current, gainBefore) << "no sample, no glide step";
}

TEST (SignalChain, MonoLayoutFeedsSilenceOnTheRight)
{
    // With link on, the band reaching the distortion is half the input's band
    // in mono, because the right input is 0: the wet path comes out at half
    // the level of a stereo run with the same signal on both channels.
    ProcessorFixture mono (false), stereo (true);
    for (auto* f : { &mono, &stereo })
    {
        f->set ("BOOST_ID", 60.0f);
        // Without drive the wet path is linear, so half the band going in gives half coming out.
        // Solo takes the dry signal away, which would otherwise hide that ratio.
        f->set ("DRIVE_ID", 0.0f);
        f->set ("LINK_ID", 1.0f);
        f->set ("SOLO_ID", 1.0f);
        f->prepare (44100.0);
    }

    const auto tone = [] (int, long long i)
    { return (float) (0.4 * std::sin (2.0 * pi * 60.0 * (double) i / 44100.0)); };
    mono.run (4.0, tone);
    stereo.run (4.0, tone);
    const auto m = mono.run (0.5, tone);
    const auto s = stereo.run (0.5, tone);

    double mPeak = 0.0, sPeak = 0.0;
    for (size_t i = 0; i < m[0].size(); ++i)
    {
        mPeak = std::max (mPeak, (double) std::abs (m[0][i]));
        sPeak = std::max (sPeak, (double) std::abs (s[0][i]));
    }
    // Guards the division below: if the wet path were silent, the ratio would mean nothing.
    ASSERT_GT (sPeak, 0.01);
    EXPECT_NEAR (mPeak / sPeak, 0.5, 0.01);
}

TEST (BassEnhancer, NegativeHalfWaves)
{
    // A negative sample is multiplied by 1 minus the amount, -0.2 * 0.5 = -0.1; zero and positive
    // samples pass unchanged. Full drive maps to an amount of 0.5, so it halves the negative
    // half-waves.
    EXPECT_DOUBLE_EQ (BassEnhancer::attenuateNegative (-0.2, 0.5), -0.1);
    EXPECT_EQ (BassEnhancer::attenuateNegative (0.2, 0.5), 0.2);
    EXPECT_EQ (BassEnhancer::attenuateNegative (0.0, 0.5), 0.0);
    EXPECT_EQ (BassEnhancer::attenuateNegative (-0.2, 0.0), -0.2);
}

TEST (BassEnhancer, WithoutDriveTheWetPathIsTheThreeFiltersInSeries)
{
    BassEnhancer be;
    be.link = 0.0;
    be.solo = 1.0;
    be.boostGain = 1.0;
    be.initialize (44100.0);

    // Copied after initialize and before the first sample, so the copies have the same
    // coefficients and empty histories. From then on they run apart from the originals inside the
    // enhancer.
    FilterCascaded low = be.bandLowPass, high = be.bandHighPass, tone = be.toneLowPass;
    for (int i = 0; i < 44100; ++i)
    {
        const double x = std::sin (2.0 * pi * 70.0 * i / 44100.0) + 0.3 * std::sin (2.0 * pi * 900.0 * i / 44100.0);
        double l = x, r = x;
        be.process (l, r);
        double el = x, er = x;
        low.process (el, er);
        high.process (el, er);
        tone.process (el, er);
        ASSERT_NEAR (be.wetLevel[0], std::abs (el), 1e-12) << i;
    }
}

TEST (BassEnhancer, WetLevelIsAfterTheBoostAndBeforeTheWetDelay)
{
    BassEnhancer plain, delayed, louder;
    delayed.positionActive = true;
    delayed.wetDelay.delayMs = 80.0;
    louder.boostGain = 2.0;
    // Gain and smoother are set together so that the factor of 2 holds from the first sample and
    // no glide from another gain gets into the comparison.
    louder.boostSmoother.setCurrentValue (2.0);
    for (auto* be : { &plain, &delayed, &louder })
    {
        be->wetDelay.delayMs = be == &delayed ? 80.0 : 0.0;
        be->dryDelay.delayMs = 0.0;
        be->initialize (44100.0);
    }

    for (int i = 0; i < 20000; ++i)
    {
        const double x = 0.5 * std::sin (2.0 * pi * 50.0 * i / 44100.0);
        for (auto* be : { &plain, &delayed, &louder })
        {
            double l = x, r = -x;
            be->process (l, r);
        }
        // The delay of 80 ms is 3528 samples. A level taken after it would still be 0 over that
        // stretch while the plain one already moves, so exact equality from sample 0 shows where
        // it is measured.
        ASSERT_EQ (plain.wetLevel[0], delayed.wetLevel[0]) << i;
        ASSERT_EQ (plain.wetLevel[1], delayed.wetLevel[1]) << i;
        ASSERT_NEAR (louder.wetLevel[0], 2.0 * plain.wetLevel[0], 1e-12) << i;
    }
}
} // namespace
