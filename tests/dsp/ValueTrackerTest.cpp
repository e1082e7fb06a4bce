/*
 * Checks the two-channel peak follower behind the meter: process() takes one pair of levels, rises
 * at once and falls slowly, and getNormalizedValue() hands the result to a reader that may be on
 * another thread.
 */
#include "dsp/ValueTracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST (ValueTracker, InstantAttackAndFiveSecondRelease)
{
    ValueTracker t;
    for (int i = 0; i < 1000; ++i)
        t.process (0.0, 0.0);

    t.process (0.8, 0.4);
    EXPECT_FLOAT_EQ (t.getNormalizedValue (0), 0.8f);
    EXPECT_FLOAT_EQ (t.getNormalizedValue (1), 0.4f);

    // Five seconds of silence leave exp(-4.605), about 1 %, of the peak: 0.8 becomes 0.008.
    for (int i = 0; i < 5 * 44100; ++i)
        t.process (0.0, 0.0);
    EXPECT_NEAR (t.getNormalizedValue (0), 0.008f, 0.00001f);
    EXPECT_NEAR (t.getNormalizedValue (1), 0.004f, 0.00001f);
}

TEST (ValueTracker, OnlyTwoChannels)
{
    ValueTracker t;
    t.process (0.5, 0.5);
    for (int channel : { 2, -1, 100 })
        EXPECT_EQ (t.getNormalizedValue (channel), 0.0f) << channel;
    EXPECT_FLOAT_EQ (t.getNormalizedValue (0), 0.5f);
}

TEST (ValueTracker, SampleRateSetsTheRelease)
{
    ValueTracker t;
    t.setSampleRate (48000.0);
    EXPECT_DOUBLE_EQ (t.followers[0].releaseCoefficient, 1.0 - std::exp (-4.605 / (5.0 * 48000.0)));
    EXPECT_EQ (t.followers[1].attackCoefficient, 1.0);
}

// The meter polls from the message thread while the audio thread writes;
// under ThreadSanitizer this shows any unsynchronised access.
TEST (ValueTracker, ReaderThreadWhileWriting)
{
    ValueTracker t;
    std::atomic<bool> done{ false };
    std::atomic<int> badReads{ 0 };

    std::thread reader (
        [&]
        {
            while (! done)
            {
                const float l = t.getNormalizedValue (0), r = t.getNormalizedValue (1);
                // The writer feeds only values from 0 to below 1, so a reading outside 0..1 cannot
                // be a genuine level.
                if (l < 0.0f || l > 1.0f || r < 0.0f || r > 1.0f)
                    ++badReads;
            }
        });

    for (int i = 0; i < 200000; ++i)
        t.process ((i % 100) / 100.0, (i % 37) / 37.0);

    done = true;
    // The join comes before the count is read and before t goes out of scope under the reader.
    reader.join();
    EXPECT_EQ (badReads.load(), 0);
}
} // namespace
