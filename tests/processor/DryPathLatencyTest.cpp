// With position active the dry path is the input delayed by exactly the
// latency the plug-in reports, also at rates where 50 ms are not a whole
// number of samples (the latency is rounded down to whole samples there),
// and the position stays the wet path's offset against the dry path in ms.

#include "ProcessorFixture.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
const double rates[] = { 8000.0,  11025.0, 16000.0, 22050.0,  32000.0,  37800.0,  44100.0, 47250.0,
                         48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };

// White noise, the same for every run with the same seed.
std::vector<std::vector<float>> noise (size_t length, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-0.9f, 0.9f);
    std::vector<std::vector<float>> x (2, std::vector<float> (length));
    for (auto& channel : x)
        for (auto& sample : channel)
            sample = value (random);
    return x;
}

TEST (DryPathLatency, MixZeroGivesTheInputDelayedByTheReportedLatencyBitForBit)
{
    for (const double rate : rates)
        for (const float position : { 0.0f, -50.0f, 37.0f, 50.0f })
        {
            ProcessorFixture f;
            f.set ("BOOST_ID", 0.0f);
            f.set ("POSITION_ACTIVE_ID", 1.0f);
            f.set ("POSITION_ID", position);
            f.prepare (rate);

            const int latency = f.processor.getLatencySamples();
            ASSERT_EQ (latency, (int) std::floor (0.05 * rate + 1e-9)) << rate << " Hz: 50 ms rounded down";

            const auto in = noise ((size_t) (0.3 * rate), 7u);
            const auto out = f.run (0.3, [&] (int ch, long long i) { return in[(size_t) ch][(size_t) i]; });
            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < out[ch].size(); ++i)
                {
                    const float expected = i < (size_t) latency ? 0.0f : in[ch][i - (size_t) latency];
                    ASSERT_EQ (std::memcmp (&out[ch][i], &expected, sizeof (float)), 0)
                        << rate << " Hz, position " << position << " ms, channel " << ch << ", sample " << i << ": "
                        << out[ch][i] << " instead of the input " << latency
                        << " samples back: the dry path is not a whole-sample delay of the latency";
                }
        }
}

// The wet path alone (solo) with position active is the same wet path without
// it, delayed by the latency plus the position: checked at positions that
// are whole samples at the rate.
TEST (DryPathLatency, PositionIsTheWetPathsOffsetAgainstTheDryPathInMs)
{
    struct Case
    {
        double rate;
        float positionMs;
    };

    for (const auto& c :
         { Case{ 22050.0, 40.0f }, Case{ 22050.0, -40.0f }, Case{ 22050.0, 0.0f }, Case{ 11025.0, 40.0f },
           Case{ 11025.0, -40.0f }, Case{ 44100.0, -20.0f }, Case{ 8000.0, 13.0f } })
    {
        const double shift = std::round (c.positionMs * 0.001 * c.rate);
        ASSERT_NEAR (shift, c.positionMs * 0.001 * c.rate, 1e-9) << "the case's position must be whole samples";

        ProcessorFixture plain, shifted;
        for (auto* f : { &plain, &shifted })
        {
            f->set ("BOOST_ID", 100.0f);
            f->set ("SOLO_ID", 1.0f);
            f->set ("POSITION_ID", c.positionMs);
        }
        shifted.set ("POSITION_ACTIVE_ID", 1.0f);
        plain.prepare (c.rate);
        shifted.prepare (c.rate);

        const auto bass = [rate = c.rate] (int ch, long long i)
        {
            const double t = (double) i / rate;
            return (float) (0.5 * std::sin (2.0 * 3.141592653589793 * (ch == 0 ? 55.0 : 61.0) * t));
        };
        const auto wet = plain.run (0.5, bass);
        const auto late = shifted.run (0.5, bass);
        const int offset = shifted.processor.getLatencySamples() + (int) shift;

        double worst = 0.0;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = (size_t) offset; i < late[ch].size(); ++i)
                worst = std::max (worst, (double) std::abs (late[ch][i] - wet[ch][i - (size_t) offset]));
        EXPECT_LE (worst, 1e-6) << c.rate << " Hz, position " << c.positionMs << " ms: the wet path is not " << offset
                                << " samples (latency + position) later than without position";
    }
}
} // namespace
