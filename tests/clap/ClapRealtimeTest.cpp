// The CLAP build's audio-thread calls: no allocation, no blocking lock. The
// C allocator and pthread_mutex_lock are interposed in this test program
// (common/AllocationHooks.h) and counted while the calling thread is inside
// process() or flush().

#include "ClapTestHost.h"
#include "common/AllocationHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>

TEST (ClapRealtime, ProcessAndFlushNeitherAllocateNorLock)
{
    // The hooks see what the libraries do.
    {
        std::mutex m;
        const Counted counted;
        std::string text (100, 'x');
        asm volatile("" : : "r"(text.data()) : "memory");
        const std::lock_guard<std::mutex> lock (m);
    }
    ASSERT_GE (allocations.load(), 1);
    ASSERT_EQ (locks.load(), 1);
    allocations = 0;
    frees = 0;
    locks = 0;

    for (const int channels : { 2, 1 })
    {
        ClapTestHost host (HALVERN_CLAP_FILE);
        ASSERT_EQ (host.problem(), "");
        if (channels == 1)
        {
            ASSERT_TRUE (host.portsConfig->select (host.plugin, 1));
        }
        host.flush ({ { 0, 3, 80 } });
        ASSERT_TRUE (host.activate (48000.0, 512));
        std::vector<std::vector<float>> buffers ((size_t) channels, std::vector<float> (512));
        std::vector<ClapTestHost::Change> changes = { { 5, 4, 90 },     { 100, 9, 3 },    { 300, 8, 1 },
                                                      { 400, 1000, 1 }, { 450, 1000, 0 }, { 500, 2, -6 } };
        host.sentEvents.reserve (64);
        for (int block = 0; block < 40; ++block)
        {
            for (auto& b : buffers)
                for (size_t i = 0; i < b.size(); ++i)
                    b[i] = 0.3f * std::sin ((float) (block * 512 + (int) i) * 0.05f);
            std::vector<float*> pointers;
            for (auto& b : buffers)
                pointers.push_back (b.data());
            // The host's event lists are made before counting starts.
            const auto& blockChanges = block % 4 == 1 ? changes : std::vector<ClapTestHost::Change>{};
            host.processCounted (pointers, 512, blockChanges, [] (bool on) { counting = on; });
        }
        EXPECT_EQ (allocations.load(), 0) << channels << " channels: process() allocated";
        EXPECT_EQ (frees.load(), 0) << channels << " channels: process() freed";
        EXPECT_EQ (locks.load(), 0) << channels << " channels: process() took a lock";
    }
}
