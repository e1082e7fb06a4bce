#include "dsp/DelayInSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Runs the delay until its time has settled, on silence.
void settle (DelayInSamples& d, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        double l = 0.0, r = 0.0;
        d.process (l, r);
    }
}

TEST (DelayInSamples, BufferHoldsTwoHundredMilliseconds)
{
    struct Case
    {
        double sampleRate;
        int length;
    };

    for (const auto& c : { Case{ 44100.0, 8820 }, Case{ 48000.0, 9600 }, Case{ 96000.0, 19200 } })
    {
        DelayInSamples d;
        d.initialize (c.sampleRate);
        EXPECT_EQ (d.bufferLength, c.length) << c.sampleRate;
    }
}

TEST (DelayInSamples, ZeroDelayPassesSampleForSample)
{
    DelayInSamples d;
    d.initialize (44100.0);
    for (int i = 0; i < 1000; ++i)
    {
        const double x = std::sin (i * 0.1), y = std::cos (i * 0.37);
        double l = x, r = y;
        d.process (l, r);
        ASSERT_EQ (l, x) << i;
        ASSERT_EQ (r, y) << i;
    }
    EXPECT_EQ (d.fraction, 0.0);
}

// One sample at 0 ms first, so that the time glides to 50 ms (a time set
// before the first sample is taken at once).
TEST (DelayInSamples, FiftyMillisecondsDelaysBy2205Samples)
{
    DelayInSamples d;
    d.initialize (44100.0);
    settle (d, 1);
    d.delayMs = 50.0;
    settle (d, 44100 * 20);

    EXPECT_EQ (static_cast<int> (d.delaySamples), 2204);
    EXPECT_NEAR (d.fraction, 1.0, 1e-8);

    std::vector<double> out;
    for (int i = 0; i < 3000; ++i)
    {
        double l = i == 100 ? 1.0 : 0.0, r = i == 200 ? -1.0 : 0.0;
        d.process (l, r);
        out.push_back (l - r);
    }
    EXPECT_NEAR (out[100 + 2205], 1.0, 1e-8);
    EXPECT_NEAR (out[200 + 2205], 1.0, 1e-8);
    EXPECT_NEAR (out[100 + 2204], 0.0, 1e-8);
}

TEST (DelayInSamples, TimeChangeGlidesSixtyThreePercentInItsTime)
{
    DelayInSamples d;
    d.initialize (44100.0);
    settle (d, 1);
    d.delayMs = 50.0;
    settle (d, 11025); // 250 ms

    const double covered = d.delaySmoother.current;
    EXPECT_NEAR (covered, 31.6, 0.1);
    EXPECT_NEAR (d.delaySamples, covered * 0.001 * 44100.0, 1e-9);

    settle (d, 11025);
    EXPECT_GT (d.delaySmoother.current, covered);
    EXPECT_LT (d.delaySmoother.current, 50.0);
}

// From initialize() until the first sample the buffers hold only zeros, and
// a time set in between, or before initialize(), is taken at once: the output
// is the input delayed by exactly that many samples from the first sample on,
// after every initialize(), even one that interrupts a glide.
TEST (DelayInSamples, TimeBeforeTheFirstSampleIsTakenAtOnce)
{
    struct Case
    {
        double sampleRate, ms;
        int samples;
        bool setBeforeInitialize;
    };

    for (const auto& c : { Case{ 44100.0, 50.0, 2205, true }, Case{ 48000.0, 50.0, 2400, false },
                           Case{ 96000.0, 80.0, 7680, true }, Case{ 48000.0, 1.0, 48, false } })
    {
        DelayInSamples d;
        if (c.setBeforeInitialize)
            d.delayMs = c.ms;
        d.initialize (c.sampleRate);
        d.delayMs = c.ms;

        for (int round = 0; round < 2; ++round)
        {
            std::vector<double> in, out;
            for (int i = 0; i < c.samples + 500; ++i)
            {
                const double x = std::sin (i * 0.01 + round);
                double l = x, r = -x;
                d.process (l, r);
                in.push_back (x);
                out.push_back (l);
                ASSERT_EQ (r, -l) << c.sampleRate << " Hz, sample " << i;
            }
            for (int i = 0; i < (int) out.size(); ++i)
                ASSERT_EQ (out[(size_t) i], i < c.samples ? 0.0 : in[(size_t) (i - c.samples)])
                    << c.sampleRate << " Hz, " << c.ms << " ms, round " << round << ", sample " << i;

            // A glide under way, then a new initialize(): the new time again
            // holds from the first sample.
            d.delayMs = 0.5 * c.ms;
            settle (d, 100);
            d.delayMs = c.ms;
            d.initialize (c.sampleRate);
        }

        // After the first sample a change glides again.
        settle (d, 1);
        d.delayMs = 2.0 * c.ms;
        settle (d, 1);
        EXPECT_GT (d.delaySmoother.current, c.ms);
        EXPECT_LT (d.delaySmoother.current, 1.01 * c.ms);
    }
}

// With whole samples, a time taken at once that lies a rounding error off a
// whole number of samples delays by exactly that number: an exact copy, not
// an interpolation (50 ms are 1102.5 samples at 22050 Hz; the dry path's
// time there is the 1102 samples below, in ms); also at rates where no time
// in ms turns into the whole number exactly.
TEST (DelayInSamples, WholeSamplesTakeTheTimeAtOnceAsAnExactCopy)
{
    struct Case
    {
        double sampleRate;
        int samples;
    };

    for (const auto& c : { Case{ 22050.0, 1102 }, Case{ 11025.0, 551 }, Case{ 8014.0, 400 }, Case{ 44100.0, 2205 } })
    {
        DelayInSamples d;
        d.wholeSamples = true;
        d.delayMs = 50.0 * (c.samples / ((50.0 * 0.001) * c.sampleRate));
        for (int preparation = 0; preparation < 2; ++preparation)
        {
            // Set before initialize() (positions from initialize()), then
            // moved away and back before the first sample (the jump).
            d.initialize (c.sampleRate);
            if (preparation == 1)
            {
                const double ms = d.delayMs;
                d.delayMs = 0.0;
                d.delayMs = ms;
            }
            std::vector<double> in;
            for (int i = 0; i < c.samples + 300; ++i)
            {
                const double x = std::sin (i * 1.3) * 0.7;
                double l = x, r = -x;
                d.process (l, r);
                in.push_back (x);
                ASSERT_EQ (l, i < c.samples ? 0.0 : in[(size_t) (i - c.samples)])
                    << c.sampleRate << " Hz, preparation " << preparation << ", sample " << i;
            }
        }
    }
}

// A time changed between initialize() and the first sample to the value the
// glide already has (a glide interrupted by initialize(), then the time set
// back) is the delay too, not the time initialize() saw.
TEST (DelayInSamples, TimeSetBackToTheGlidesValueBeforeTheFirstSampleHolds)
{
    DelayInSamples d;
    d.delayMs = 50.0;
    d.initialize (48000.0);
    settle (d, 10);
    d.delayMs = 0.0;
    d.initialize (48000.0);
    d.delayMs = 50.0;

    std::vector<double> in;
    for (int i = 0; i < 2400 + 300; ++i)
    {
        const double x = std::sin (i * 0.7);
        double l = x, r = x;
        d.process (l, r);
        in.push_back (x);
        ASSERT_EQ (l, i < 2400 ? 0.0 : in[(size_t) (i - 2400)]) << "sample " << i;
    }
}

TEST (DelayInSamples, SecondInitializeClearsTheHistory)
{
    DelayInSamples d;
    d.initialize (44100.0);
    d.delayMs = 10.0;
    settle (d, 44100 * 10);

    for (int i = 0; i < 1000; ++i)
    {
        double l = 1.0, r = 1.0;
        d.process (l, r);
    }

    d.initialize (44100.0);
    for (int i = 0; i < 441; ++i)
    {
        double l = 0.5, r = 0.5;
        d.process (l, r);
        // The settled time sits a hair below 441 samples, so the sample 440
        // steps old carries a weight of about 1e-9.
        ASSERT_NEAR (l, 0.0, 1e-8) << "sample " << i << " read old history";
    }
}

TEST (DelayInSamples, InterpolatesBetweenNeighbours)
{
    DelayInSamples d;
    d.initialize (1000.0); // one sample per ms
    d.delayMs = 2.5;
    d.delaySmoother.setCurrentValue (2.5); // settled at once
    d.initialize (1000.0);

    std::vector<double> out;
    for (int i = 0; i < 10; ++i)
    {
        double l = i == 0 ? 1.0 : 0.0, r = 0.0;
        d.process (l, r);
        out.push_back (l);
    }
    EXPECT_DOUBLE_EQ (out[2], 0.5);
    EXPECT_DOUBLE_EQ (out[3], 0.5);
    EXPECT_EQ (out[1], 0.0);
    EXPECT_EQ (out[4], 0.0);
}
} // namespace

// processBlock() gives exactly the samples and the state of process() on
// every pair: a time equal to its target, a time stopped just short of it
// (a step leaves it as it is), a gliding time and a time set before the
// first sample, with blocks that wrap around the buffer at every offset and
// blocks too long for the buffer's rest.
TEST (DelayInSamples, BlockIsTheSameAsSampleBySample)
{
    struct Case
    {
        const char* name;
        double ms, current;
        bool processFirst;
    };

    const Case cases[] = { { "settled", 7.0, 7.0, true },
                           { "stopped short", 50.0, std::nextafter (50.0, 0.0), true },
                           { "gliding", 30.0, 5.0, true },
                           { "set before the first sample", 20.0, 3.0, false },
                           { "below one sample", 0.01, 0.01, true },
                           { "zero", 0.0, 0.0, true } };

    std::vector<BlockPath> paths{ BlockPath::sse2 };
    if (BlockPaths::avx2Supported())
        paths.push_back (BlockPath::avx2);

    for (const BlockPath path : paths)
        for (const auto& c : cases)
            for (const int block : { 1, 2, 3, 4, 5, 64, 255, 256, 700 })
            {
                DelayInSamples a, b;
                for (auto* d : { &a, &b })
                {
                    d->initialize (1000.0); // a short buffer of 200 samples: many wraps
                    if (c.processFirst)
                        settle (*d, 1);
                    d->delayMs = c.ms;
                    d->delaySmoother.current = c.current;
                }

                std::vector<double> pairs (2 * (size_t) block);
                for (int round = 0; round < 40; ++round)
                {
                    for (int i = 0; i < block; ++i)
                    {
                        pairs[2 * (size_t) i] = std::sin (0.1 * (round * block + i));
                        pairs[2 * (size_t) i + 1] = std::cos (0.37 * (round * block + i));
                    }
                    std::vector<double> expected = pairs;
                    for (int i = 0; i < block; ++i)
                        a.process (expected[2 * (size_t) i], expected[2 * (size_t) i + 1]);
                    b.processBlock (pairs.data(), block, path);

                    ASSERT_EQ (pairs, expected)
                        << c.name << ", block " << block << ", round " << round << ", path " << static_cast<int> (path);
                    ASSERT_EQ (b.writeIndex, a.writeIndex) << c.name;
                    ASSERT_EQ (b.readIndex, a.readIndex) << c.name;
                    ASSERT_EQ (b.fraction, a.fraction) << c.name;
                    ASSERT_EQ (b.delaySamples, a.delaySamples) << c.name;
                    ASSERT_EQ (b.delaySmoother.current, a.delaySmoother.current) << c.name;
                }
            }
}
