#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// A fixed ring between one producing and one consuming thread: push() and
// pop() never allocate, lock or wait. push() returns false when full.
template <typename T, std::size_t capacity>
class SpscRing
{
    static_assert ((capacity & (capacity - 1)) == 0, "capacity must be a power of two");

public:
    bool push (const T& value) noexcept
    {
        const auto tail = writeIndex.load (std::memory_order_relaxed);
        if (tail - readIndex.load (std::memory_order_acquire) == capacity)
            return false;
        items[tail & (capacity - 1)] = value;
        writeIndex.store (tail + 1, std::memory_order_release);
        return true;
    }

    bool pop (T& value) noexcept
    {
        const auto head = readIndex.load (std::memory_order_relaxed);
        if (head == writeIndex.load (std::memory_order_acquire))
            return false;
        value = items[head & (capacity - 1)];
        readIndex.store (head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, capacity> items{};
    std::atomic<std::size_t> writeIndex{ 0 }, readIndex{ 0 };
};
