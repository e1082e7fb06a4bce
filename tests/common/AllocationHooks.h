/*
 * Takes the place of the allocation functions and pthread_mutex_lock for the whole program, passes
 * each call on to the C library and counts it if the calling thread has its flag set. Nothing here
 * resets the totals, so a test has to zero them or compare before and after.
 */
#pragma once

// The C allocator and pthread_mutex_lock interposed in a test program, and
// counted while `counting` is set on the calling thread (Counted, for one
// scope). Included by exactly one source file of a program.

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

// glibc's own names for its allocator. Calling them directly avoids a dlsym() lookup, which may
// itself allocate and so come back into these hooks.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
// One flag per thread, so work on other threads goes uncounted; the totals are shared and
// therefore atomic.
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
        // Freeing null does nothing and is not counted.
        if (counting && p != nullptr)
            ++frees;
        __libc_free (p);
    }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        using Lock = int (*) (pthread_mutex_t*);
        // Finds the next definition after this one, the real function, and looks it up only once.
        static const Lock next = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        if (counting)
            ++locks;
        return next (m);
    }
}

namespace
{
// The destructor ends the counting on early returns too. Use one at a time per thread, as it
// clears the flag outright.
struct Counted
{
    Counted() { counting = true; }
    ~Counted() { counting = false; }
};
} // namespace
