#pragma once

#include "Flush.h"

#include <emmintrin.h>
#if HALVERN_FLUSH_IN_SOFTWARE
#include <wasm_simd128.h>
#endif

// A left and right double in one SSE2 register, for the block paths where
// both channels go through the same operations. Every operation is the
// IEEE double operation of the scalar code, lane by lane, so results are
// bit-identical to processing each channel on its own.
namespace StereoPair
{
using Pair = __m128d;

inline Pair load (const double* p) noexcept
{
    return _mm_load_pd (p);
}
inline Pair loadUnaligned (const double* p) noexcept
{
    return _mm_loadu_pd (p);
}
inline void store (double* p, Pair v) noexcept
{
    _mm_store_pd (p, v);
}
inline void storeUnaligned (double* p, Pair v) noexcept
{
    _mm_storeu_pd (p, v);
}
inline Pair make (double left, double right) noexcept
{
    return _mm_set_pd (right, left);
}
inline Pair broadcast (double v) noexcept
{
    return _mm_set1_pd (v);
}
inline double left (Pair v) noexcept
{
    return _mm_cvtsd_f64 (v);
}
inline double right (Pair v) noexcept
{
    return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
}

inline Pair abs (Pair v) noexcept
{
    return _mm_andnot_pd (_mm_set1_pd (-0.0), v);
}

// Lane-wise select: mask ? a : b.
inline Pair select (Pair mask, Pair a, Pair b) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, a), _mm_andnot_pd (mask, b));
}

#if HALVERN_FLUSH_IN_SOFTWARE
// A result as flush-to-zero gives it (see Flush.h): below the smallest
// normal number, a zero of its sign (the magnitude bits cleared). Four
// WebAssembly operations, each one SSE instruction where the browser runs.
inline Pair result (Pair v) noexcept
{
    const v128_t tiny = wasm_f64x2_lt (wasm_f64x2_abs ((v128_t) v), wasm_f64x2_splat (Flush::smallestNormal));
    return (Pair) wasm_v128_andnot ((v128_t) v, wasm_v128_and (tiny, wasm_i64x2_splat (0x7fffffffffffffffLL)));
}

// FTZ decides on the product rounded to 53 bits with an unbounded exponent,
// the subnormal result on one rounded to fewer bits: a product just below
// the smallest normal number (within 2^-1076) rounds up to it here but is
// flushed there. The product of a scaled by 2^64 has the unbounded rounding
// where that matters (a cannot overflow then), and decides instead. A sum
// or difference is exact when it is subnormal, so result() decides alike.
inline Pair mul (Pair a, Pair b) noexcept
{
    const v128_t scaled = wasm_f64x2_mul (wasm_f64x2_mul ((v128_t) a, wasm_f64x2_splat (0x1p64)), (v128_t) b);
    const v128_t tiny = wasm_f64x2_lt (wasm_f64x2_abs (scaled), wasm_f64x2_splat (0x1p-958));
    return (Pair) wasm_v128_andnot (wasm_f64x2_mul ((v128_t) a, (v128_t) b),
                                    wasm_v128_and (tiny, wasm_i64x2_splat (0x7fffffffffffffffLL)));
}
inline Pair add (Pair a, Pair b) noexcept
{
    return result (_mm_add_pd (a, b));
}
inline Pair sub (Pair a, Pair b) noexcept
{
    return result (_mm_sub_pd (a, b));
}

// The flush rule on results that are flushed already: nothing left to do.
inline Pair flush (Pair v) noexcept
{
    return v;
}

// Collects the smallest magnitude of the values noted, zeros left out (a
// zero's magnitude is made a NaN, which the pseudo-minimum passes over, as
// it passes over NaN values themselves): four operations a value.
//
// Why that suffices. Let every coefficient of a stretch be 0 or of magnitude
// at least coefficientBound, and every value that it multiplies be 0 or at
// least valueBound in magnitude (noted here), so that each product is 0 or
// at least 2^-969 in magnitude (rounding is monotone and 2^-969 a double):
// no product is flushed. A sum a + b of a partial sum a (0 or normal) and
// such a product b is 0 or normal too: where |a| <= |b| / 2 it is at least
// |b| / 2 >= 2^-970; otherwise both are at least 2^-970, multiples of
// 2^(-970 - 52) = 2^-1022, and so is their sum. So a chain of products and
// sums in that form meets no subnormal result, and the plain operations
// give the flushed ones' results bit for bit.
struct SmallValues
{
    static constexpr double coefficientBound = 0x1p-100;
    static constexpr double valueBound = 0x1p-869;

    void note (Pair v) noexcept
    {
        const v128_t value = (v128_t) v;
        const v128_t magnitude = wasm_v128_or (wasm_f64x2_abs (value), wasm_f64x2_eq (value, wasm_f64x2_splat (0.0)));
        smallest = wasm_f64x2_pmin (smallest, magnitude);
    }

    // True when every value noted was 0 (or NaN) or at least valueBound in
    // magnitude.
    bool allClear() const noexcept
    {
        return wasm_i64x2_all_true (wasm_f64x2_ge (smallest, wasm_f64x2_splat (valueBound)));
    }

    // True when a coefficient is 0 or at least coefficientBound in
    // magnitude (NaN is not).
    static bool coefficientClear (double c) noexcept { return c == 0.0 || std::abs (c) >= coefficientBound; }

    v128_t smallest = wasm_f64x2_splat (__builtin_inf());
};
#else
inline Pair mul (Pair a, Pair b) noexcept
{
    return _mm_mul_pd (a, b);
}
inline Pair add (Pair a, Pair b) noexcept
{
    return _mm_add_pd (a, b);
}
inline Pair sub (Pair a, Pair b) noexcept
{
    return _mm_sub_pd (a, b);
}

// The flush rule, lane by lane: 0 < |v| < threshold becomes 0.
inline Pair flush (Pair v) noexcept
{
    const Pair magnitude = abs (v);
    const Pair tiny = _mm_and_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (Flush::threshold)),
                                  _mm_cmpgt_pd (magnitude, _mm_setzero_pd()));
    return _mm_andnot_pd (tiny, v);
}
#endif

// The block paths' operations as a type, for loops that run with either
// them or (where the flush is emulated) PlainOps, and a check that notes
// nothing, for the loops that need none.
struct FlushedOps
{
    static Pair mul (Pair a, Pair b) noexcept { return StereoPair::mul (a, b); }
    static Pair add (Pair a, Pair b) noexcept { return StereoPair::add (a, b); }
    static Pair sub (Pair a, Pair b) noexcept { return StereoPair::sub (a, b); }
};

// The plain IEEE operations (on x86 the same as mul(), add() and sub()),
// for arithmetic that is proven to meet no value that flush-to-zero
// changes, or that a check (SmallValues, where the flush is emulated)
// shows to meet none: there
// they give exactly what mul(), add() and sub() give, at a fraction of the
// cost where the flush is emulated.
struct PlainOps
{
    static Pair mul (Pair a, Pair b) noexcept { return _mm_mul_pd (a, b); }
    static Pair add (Pair a, Pair b) noexcept { return _mm_add_pd (a, b); }
    static Pair sub (Pair a, Pair b) noexcept { return _mm_sub_pd (a, b); }
};

struct NoCheck
{
    void note (Pair) noexcept {}
};
} // namespace StereoPair
