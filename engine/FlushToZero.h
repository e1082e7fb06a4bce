#pragma once

#if ! defined(__EMSCRIPTEN__)
    #include <xmmintrin.h>
#endif

// The floating-point mode of the audio thread while the chain runs: denormal
// results and operands flushed to zero (MXCSR's FTZ and DAZ bits), the
// previous mode restored at the end of the scope. The chain's arithmetic is
// defined with this mode; without it (WebAssembly has no such mode) the
// block path's software flush gives the same samples.
class ScopedFlushToZero
{
public:
#if defined(__EMSCRIPTEN__)
    // Nothing to set: the block path's software flush gives the mode's
    // results (dsp/Flush.h).
    ScopedFlushToZero() noexcept {}
#else
    ScopedFlushToZero() noexcept : previous (_mm_getcsr()) { _mm_setcsr (previous | flushBits); }
    ~ScopedFlushToZero() { _mm_setcsr (previous); }

private:
    static constexpr unsigned flushBits = 0x8040; // FTZ (bit 15) and DAZ (bit 6)
    unsigned previous;
#endif

public:
    ScopedFlushToZero (const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator= (const ScopedFlushToZero&) = delete;
};
