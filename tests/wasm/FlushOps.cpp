/*
 * Runs the pair arithmetic and the float conversions over operand tables and stores every result,
 * so that two builds can be compared value by value. The pair arrays hold 2 * numPairs doubles
 * each.
 */
#include "FlushOps.h"

#include "dsp/Flush.h"
#include "dsp/StereoPair.h"

extern "C" void halvern_flush_ops (const double* a, const double* b, int numPairs, double* products, double* sums,
                                   double* differences, const float* floats, double* widened,
                                   const double* doubles, float* narrowed, int numValues)
{
    using namespace StereoPair;
    for (int i = 0; i < numPairs; ++i)
    {
        // Unaligned access, so callers may pass plain arrays.
        const Pair x = loadUnaligned (a + 2 * i), y = loadUnaligned (b + 2 * i);
        storeUnaligned (products + 2 * i, mul (x, y));
        storeUnaligned (sums + 2 * i, add (x, y));
        storeUnaligned (differences + 2 * i, sub (x, y));
    }
    for (int i = 0; i < numValues; ++i)
    {
        widened[i] = Flush::fromFloat (floats[i]);
        narrowed[i] = Flush::toFloat (doubles[i]);
    }
}
