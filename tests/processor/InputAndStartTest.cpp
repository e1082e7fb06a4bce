// The chain from its first sample and with bad input: the latency it reports
// is the real one from the very first sample after every preparation, and a
// NaN or infinite input sample is silence, nothing more.

#include "ProcessorFixture.h"

#include "common/Signals.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double pi = Signals::pi;

// With Mix 0 the output is the dry path alone: the input delayed by the dry
// delay, exactly, from the first sample (the wet gain starts at its target
// of 0; a delay that glided into place would miss by up to the tone's full
// amplitude), and again after a second preparation.
TEST (StartLatency, OutputIsTheInputShiftedByTheReportedLatencyFromTheFirstSample)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        ProcessorFixture f;
        f.set ("BOOST_ID", 0.0f);
        f.set ("POSITION_ACTIVE_ID", 1.0f);
        f.prepare (rate);

        const int latency = f.processor.getLatencySamples();
        ASSERT_EQ (latency, (int) std::lround (0.05 * rate)) << rate;

        const auto tone = [rate] (int ch, long long i)
        { return (float) (0.9 * std::sin (2.0 * pi * 1000.0 * (double) i / rate + 0.5 * ch)); };

        for (int preparation = 0; preparation < 2; ++preparation)
        {
            if (preparation == 1)
                f.prepare (rate); // a host preparing again: the delays restart empty

            const long long start = f.position;
            const auto out = f.run (1.5, tone);
            const double worst =
                ProcessorFixture::worstDeviation (out,
                                                  [&] (int ch, size_t i)
                                                  {
                                                      const long long source = (long long) i - latency;
                                                      return source < 0 ? 0.0 : tone (ch, start + source);
                                                  });
            EXPECT_EQ (worst, 0.0) << rate << " Hz, preparation " << preparation + 1;
        }
    }
}

// The time taken at once applies only before the first sample: a change of
// the position while running still glides.
TEST (StartLatency, PositionChangeWhileRunningStillGlides)
{
    ProcessorFixture f;
    f.set ("POSITION_ACTIVE_ID", 1.0f);
    f.prepare (48000.0);
    const auto silence = [] (int, long long) { return 0.0f; };
    f.run (0.1, silence);
    EXPECT_EQ (f.processor.bassEnhancer.wetDelay.delaySmoother.current, 50.0);

    f.set ("POSITION_ID", 40.0f);
    f.run (0.25, silence);
    const double covered = f.processor.bassEnhancer.wetDelay.delaySmoother.current - 50.0;
    EXPECT_NEAR (covered, 40.0 * 0.63, 0.5);
}

float bass (int ch, long long i)
{
    const double t = (double) i / 48000.0;
    return (float) (0.5 * std::sin (2.0 * pi * 55.0 * t + ch) + 0.2 * std::sin (2.0 * pi * 98.0 * t));
}

struct BadInput
{
    const char* name;
    float value;
};

// One NaN or infinity in the left channel, against the same input with
// silence in its place and against the clean input, each Style, Link off and
// on. The bad sample comes after the link glide has reached exactly 0 or 1.
TEST (NonFiniteInput, IsSilenceAndLeavesNoTrace)
{
    const BadInput bad[] = { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                             { "+Inf", std::numeric_limits<float>::infinity() },
                             { "-Inf", -std::numeric_limits<float>::infinity() } };
    constexpr long long badAt = 48000 * 7 / 2 + 123;
    constexpr double seconds = 3.75;

    for (const auto& b : bad)
        for (const float link : { 0.0f, 1.0f })
            for (const float style : { 0.0f, 1.0f, 2.0f, 3.0f })
            {
                const auto context = testing::Message() << b.name << ", link " << link << ", style " << style;
                ProcessorFixture dirty, silenced, clean;
                for (auto* f : { &dirty, &silenced, &clean })
                {
                    f->set ("BOOST_ID", 70.0f);
                    f->set ("DRIVE_ID", 80.0f);
                    f->set ("LINK_ID", link);
                    f->set ("STYLE_ID", style);
                    f->prepare (48000.0);
                }

                const auto withValueAt = [] (float value)
                { return [value] (int ch, long long i) { return ch == 0 && i == badAt ? value : bass (ch, i); }; };
                const auto outDirty = dirty.run (seconds, withValueAt (b.value));
                const auto outSilenced = silenced.run (seconds, withValueAt (0.0f));
                const auto outClean = clean.run (seconds, bass);

                for (int ch = 0; ch < 2; ++ch)
                    for (size_t i = 0; i < outDirty[0].size(); ++i)
                    {
                        const float y = outDirty[(size_t) ch][i];
                        ASSERT_TRUE (std::isfinite (y)) << context << ", channel " << ch << ", sample " << i;
                        ASSERT_EQ (y, outSilenced[(size_t) ch][i]) << context << ", channel " << ch << ", sample " << i;
                    }

                // Without link the right channel never meets the left one.
                if (link == 0.0f)
                {
                    EXPECT_EQ (outDirty[1], outClean[1]) << context;
                }

                // 100 ms later the wet level is the clean input's again (the
                // meter's instant attack shows it), and so is the output.
                const auto after = (size_t) badAt + 4800;
                for (int ch = 0; ch < 2; ++ch)
                    for (size_t i = after; i < outDirty[0].size(); ++i)
                        ASSERT_NEAR (outDirty[(size_t) ch][i], outClean[(size_t) ch][i], 1e-4)
                            << context << ", channel " << ch << ", sample " << i;
                for (size_t ch = 0; ch < 2; ++ch)
                    EXPECT_NEAR (dirty.processor.bassEnhancer.wetLevel[ch], clean.processor.bassEnhancer.wetLevel[ch],
                                 1e-6)
                        << context;
            }
}

// Bypassed, the input plays back delayed; a bad sample there is silence too,
// and the chain taking over afterwards runs on clean state.
TEST (NonFiniteInput, IsSilenceWhileBypassed)
{
    ProcessorFixture f;
    f.set ("BOOST_ID", 50.0f);
    f.set ("POSITION_ACTIVE_ID", 1.0f);
    f.prepare (48000.0);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, i % 100 == 7 ? std::numeric_limits<float>::quiet_NaN() : bass (ch, i));

    for (int block = 0; block < 10; ++block)
    {
        juce::AudioBuffer<float> copy (buffer);
        if (block % 2 == 0)
            f.processor.processBlockBypassed (copy, midi);
        else
            f.processor.processBlock (copy, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (copy.getSample (ch, i))) << "block " << block << " sample " << i;
    }
}
} // namespace
