#pragma once

// The block path's arithmetic operations on tables of operands, for the test
// of the WebAssembly build's flush-to-zero emulation against the
// processor's own FTZ and DAZ. Compiled natively (and run there under
// ScopedFlushToZero, so that the processor flushes) and into a WebAssembly
// test module (where StereoPair and Flush emulate it): the lane-wise
// StereoPair products, sums and differences of numPairs pairs of a and b,
// the floats widened as the chain reads its input and the doubles narrowed
// to float as it writes its output.

#ifdef __cplusplus
extern "C"
{
#endif

    void halvern_flush_ops (const double* a, const double* b, int numPairs, double* products, double* sums,
                            double* differences, const float* floats, double* widened, const double* doubles,
                            float* narrowed, int numValues);

    // In the WebAssembly test module only: `count` random chains of the block
    // path's arithmetic (a second-order section's step, a slew's step, the
    // fold), their operands around the bounds of StereoPair::SmallValues and
    // built to cancel, each on the plain and on the emulated operations.
    // Returns how many chains that the check finds clear give other bits on
    // the plain operations (0 when the check's proof holds); *clear gets how
    // many were clear.
    int halvern_checked_chains (int count, int* clear);

#ifdef __cplusplus
}
#endif
