// processBlock on the audio thread: no allocation, no blocking lock. The
// C allocator and pthread_mutex_lock are interposed in this test program and
// counted while the calling thread is inside processBlock.

#include "ProcessorFixture.h"
#include "common/AllocationHooks.h"

#include <cstdlib>

namespace
{
class Realtime : public testing::TestWithParam<bool>
{
protected:
    void process (ProcessorFixture& f, int samples) { run (f, samples, true, false); }
    void processSilence (ProcessorFixture& f, int samples) { run (f, samples, false, false); }
    void processBypassed (ProcessorFixture& f, int samples) { run (f, samples, false, true); }

private:
    // One block of a tone or of silence, through the processing path or the
    // bypassed one; only the call itself is counted, not the buffer made for it.
    static void run (ProcessorFixture& f, int samples, bool tone, bool bypassed)
    {
        juce::AudioBuffer<float> buffer (f.channels, samples);
        buffer.clear();
        if (tone)
            for (int c = 0; c < f.channels; ++c)
                for (int i = 0; i < samples; ++i)
                    buffer.setSample (c, i, 0.3f * std::sin ((float) i * 0.05f + (float) c));
        juce::MidiBuffer midi;

        const Counted counted;
        if (bypassed)
            f.processor.processBlockBypassed (buffer, midi);
        else
            f.processor.processBlock (buffer, midi);
    }
};

TEST_P (Realtime, ProcessBlockNeitherAllocatesNorLocks)
{
    // The hooks see what the libraries do: operator new, a JUCE string and a
    // JUCE lock are counted.
    {
        const juce::CriticalSection section;
        const Counted counted;
        delete new int (3);
        const juce::String text = juce::String ("counted ") + juce::String (42);
        const juce::ScopedLock lock (section);
    }
    ASSERT_GE (allocations.load(), 2);
    ASSERT_EQ (locks.load(), 1);

    // Every implementation of the block path the machine can run.
    for (const BlockPath path : { BlockPath::automatic, BlockPath::softwareFlush, BlockPath::sse2, BlockPath::avx2 })
    {
        {
            const juce::ScopedNoDenormals noDenormals;
            if (path != BlockPath::automatic && ! BlockPaths::canRun (path))
                continue;
        }

        allocations = 0;
        frees = 0;
        locks = 0;

        ProcessorFixture f (GetParam());
        f.processor.blockPath = path;
        f.prepare (48000.0, 512);

        const char* ids[] = { "BOOST_ID", "FREQUENCY_ID", "DRIVE_ID", "TONE_ID",
                              "STYLE_ID", "LINK_ID",      "SOLO_ID",  "INPUT_ID" };
        for (int block = 0; block < 60; ++block)
        {
            // Changes between blocks, delivered inside the next processBlock,
            // including switching the position (and so the latency).
            f.set (ids[block % (int) std::size (ids)], (float) (block * 7 % 100));
            if (block % 10 == 4)
                f.set ("POSITION_ACTIVE_ID", (float) ((block / 10) % 2 == 0));
            if (block % 10 == 6)
                f.set ("POSITION_ID", (float) (block % 50));

            process (f, block % 7 == 3 ? 0 : (block % 5 == 1 ? 1500 : 512));
            if (block % 9 == 8)
                processBypassed (f, 256);
        }

        // Bass, then silence long enough for the chain to come to rest and
        // skip its work, on settings where its filter tails die away (tone
        // 30 %), and on settings where the tone filter's tail never does and
        // only it and what follows it run (tone 60 %).
        for (const float tone : { 30.0f, 60.0f })
        {
            ProcessorFixture quiet (GetParam());
            quiet.processor.blockPath = path;
            for (const auto& [id, value] : { std::pair{ "BOOST_ID", tone == 30.0f ? 70.0f : 50.0f },
                                             { "DRIVE_ID", tone == 30.0f ? 60.0f : 70.0f },
                                             { "FREQUENCY_ID", 90.0f },
                                             { "TONE_ID", tone },
                                             { "STYLE_ID", 2.0f },
                                             { "LINK_ID", 1.0f },
                                             { "POSITION_ACTIVE_ID", 1.0f },
                                             { "POSITION_ID", 10.0f } })
                quiet.set (id, value);
            quiet.prepare (48000.0, 512);
            for (int block = 0; block < 48000 * 8 / 512; ++block)
                if (block < 100)
                    process (quiet, 512);
                else
                    processSilence (quiet, 512);

            const auto& enhancer = quiet.processor.bassEnhancer;
            if (tone == 30.0f)
            {
                EXPECT_GT (enhancer.silentPairsSkipped, 0) << "the chain never came to rest";
            }
            else
            {
                EXPECT_GT (enhancer.upstreamRestingPairs, 0) << "the stages before the tone filter never rested";
            }
            // The bass took the steady one-pass wet path where there is one.
            const juce::ScopedNoDenormals noDenormals;
            if (BlockPaths::resolve (path) == BlockPath::avx2)
            {
                EXPECT_GT (enhancer.steadyPairs, 0) << "the steady pass never ran";
            }
        }

        EXPECT_EQ (allocations.load(), 0) << static_cast<int> (path);
        EXPECT_EQ (frees.load(), 0) << static_cast<int> (path);
        EXPECT_EQ (locks.load(), 0) << "a blocking lock was taken on the audio thread, path "
                                    << static_cast<int> (path);
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, Realtime, testing::Values (true, false),
                          [] (const auto& test) { return std::string (test.param ? "Stereo" : "Mono"); });
} // namespace
