#pragma once

// The implementations of the chain's block path. All of them give exactly the
// same samples; they differ only in the instructions they use, so the fastest
// one this machine can run is chosen at run time and the binary itself stays
// plain x86-64.
enum class BlockPath
{
    // The fastest path that the CPU and the flush mode allow.
    automatic,
    // SSE2, with every flush of tiny values done in software: the path for a
    // caller whose flush-to-zero mode is off.
    softwareFlush,
    // SSE2, leaving the flush of tiny values to the processor's
    // flush-to-zero mode.
    sse2,
    // AVX2 for the filter cascades, otherwise as sse2.
    avx2
};

namespace BlockPaths
{
// True when the CPU executes AVX2.
bool avx2Supported() noexcept;

// True when a path gives the exact results on this machine in the present
// flush mode: the paths without software flush need flush-to-zero on.
bool canRun (BlockPath path) noexcept;

// The path to run for a requested one: the request itself when it can run
// here, otherwise the fastest path that can.
BlockPath resolve (BlockPath requested) noexcept;
} // namespace BlockPaths
