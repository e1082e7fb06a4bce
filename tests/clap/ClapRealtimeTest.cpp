// The CLAP build's audio-thread calls: no allocation, no blocking lock. The
// C allocator and pthread_mutex_lock are interposed in this test program and
// counted while the calling thread is inside process() or flush().

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
thread_local bool counting = false;
std::atomic<int> allocations{ 0 }, frees{ 0 }, locks{ 0 };

void noteAllocation()
{
    if (counting)
        ++allocations;
}
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, size_t alignment, size_t size)
    {
        noteAllocation();
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : ENOMEM;
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void free (void* p)
    {
        if (counting && p != nullptr)
            ++frees;
        __libc_free (p);
    }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        using Lock = int (*) (pthread_mutex_t*);
        static const Lock next = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        if (counting)
            ++locks;
        return next (m);
    }
}

namespace
{
struct Counted
{
    Counted() { counting = true; }
    ~Counted() { counting = false; }
};
} // namespace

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
