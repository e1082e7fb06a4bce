#pragma once

// Second-order sections in AVX2 registers, for the block paths compiled with
// the AVX2 target on their functions only (the rest of the binary stays plain
// x86-64). Every lane performs exactly the scalar section's operations in the
// same order, so every sample is bit-identical to the scalar and SSE2 forms.
// Include only from sources whose callers check for AVX2 first.

#include "Filter.h"

#include <immintrin.h>

#define HALVERN_AVX2 __attribute__ ((target ("avx2")))
#define HALVERN_AVX2_INLINE __attribute__ ((target ("avx2"), always_inline)) inline

namespace SectionsAvx2
{
using Quad = __m256d;
using Pair = __m128d;

// Two sections of both channels: lanes (first left, first right, second left,
// second right).
struct TwoSections
{
    Quad b0, b1, b2, a1, a2, x1, x2, y1, y2;

    HALVERN_AVX2_INLINE static Quad lanes (double first, double second) noexcept
    {
        return _mm256_set_pd (second, second, first, first);
    }

    HALVERN_AVX2_INLINE static Quad lanes (double firstLeft, double firstRight, double secondLeft,
                                           double secondRight) noexcept
    {
        return _mm256_set_pd (secondRight, secondLeft, firstRight, firstLeft);
    }

    HALVERN_AVX2_INLINE void load (const Filter& f, const Filter& s) noexcept
    {
        b0 = lanes (f.b0, s.b0);
        b1 = lanes (f.b1, s.b1);
        b2 = lanes (f.b2, s.b2);
        a1 = lanes (f.a1, s.a1);
        a2 = lanes (f.a2, s.a2);
        x1 = lanes (f.xl1, f.xr1, s.xl1, s.xr1);
        x2 = lanes (f.xl2, f.xr2, s.xl2, s.xr2);
        y1 = lanes (f.yl1, f.yr1, s.yl1, s.yr1);
        y2 = lanes (f.yl2, f.yr2, s.yl2, s.yr2);
    }

    HALVERN_AVX2_INLINE static void storeLanes (Quad v, double& firstLeft, double& firstRight, double& secondLeft,
                                                double& secondRight) noexcept
    {
        double d[4];
        _mm256_storeu_pd (d, v);
        firstLeft = d[0];
        firstRight = d[1];
        secondLeft = d[2];
        secondRight = d[3];
    }

    HALVERN_AVX2_INLINE void store (Filter& f, Filter& s) const noexcept
    {
        storeLanes (x1, f.xl1, f.xr1, s.xl1, s.xr1);
        storeLanes (x2, f.xl2, f.xr2, s.xl2, s.xr2);
        storeLanes (y1, f.yl1, f.yr1, s.yl1, s.yr1);
        storeLanes (y2, f.yl2, f.yr2, s.yl2, s.yr2);
    }

    HALVERN_AVX2_INLINE Quad output (Quad x) const noexcept
    {
        return _mm256_sub_pd (
            _mm256_sub_pd (
                _mm256_add_pd (_mm256_add_pd (_mm256_mul_pd (b0, x), _mm256_mul_pd (b1, x1)), _mm256_mul_pd (b2, x2)),
                _mm256_mul_pd (a1, y1)),
            _mm256_mul_pd (a2, y2));
    }

    HALVERN_AVX2_INLINE Quad step (Quad x) noexcept
    {
        const Quad y = output (x);
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        return y;
    }

    // The step with the state of only the lanes in `active` moving on.
    HALVERN_AVX2_INLINE Quad step (Quad x, Quad active) noexcept
    {
        const Quad y = output (x);
        y2 = _mm256_blendv_pd (y2, y1, active);
        y1 = _mm256_blendv_pd (y1, y, active);
        x2 = _mm256_blendv_pd (x2, x1, active);
        x1 = _mm256_blendv_pd (x1, x, active);
        return y;
    }
};

HALVERN_AVX2_INLINE Quad combine (Pair low, Pair high) noexcept
{
    return _mm256_insertf128_pd (_mm256_castpd128_pd256 (low), high, 1);
}

HALVERN_AVX2_INLINE Pair lowHalf (Quad v) noexcept
{
    return _mm256_castpd256_pd128 (v);
}

HALVERN_AVX2_INLINE Pair highHalf (Quad v) noexcept
{
    return _mm256_extractf128_pd (v, 1);
}

HALVERN_AVX2_INLINE Quad activeLanes (bool low, bool high) noexcept
{
    const long long l = low ? -1 : 0, h = high ? -1 : 0;
    return _mm256_castsi256_pd (_mm256_set_epi64x (h, h, l, l));
}

struct FirstOrder
{
    Pair b0, b1, a1, x1, y1;

    HALVERN_AVX2_INLINE Pair step (Pair x) noexcept
    {
        const Pair y = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (b0, x), _mm_mul_pd (b1, x1)), _mm_mul_pd (a1, y1));
        y1 = y;
        x1 = x;
        return y;
    }

    // The same step with the previous input given instead of x1 (which is
    // left as it is), for loops that can read it again from their input.
    HALVERN_AVX2_INLINE Pair step (Pair x, Pair previous) noexcept
    {
        const Pair y = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (b0, x), _mm_mul_pd (b1, previous)), _mm_mul_pd (a1, y1));
        y1 = y;
        return y;
    }
};
} // namespace SectionsAvx2
