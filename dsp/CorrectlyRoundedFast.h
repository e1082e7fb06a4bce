#pragma once

#include "DoubleDouble.h"

#include <cstdint>
#include <cstring>

// The first attempt of the correctly rounded functions (CorrectlyRounded.h):
// the function in double-double arithmetic (DoubleDouble.h) with a proven
// error bound, about 2^-80 relative, and a test whether that bound decides
// the rounding. It decides all but a few arguments in 2^26; for those
// each function returns false and the caller computes the wide fixed-point
// path (CorrectlyRoundedSeries.h), which always decides. A decided result is
// the correctly rounded value itself, so the fast path changes no bit of any
// result, on any platform: only the time.
//
// Each function's error analysis is beside it (CorrectlyRoundedFastExp.cpp,
// CorrectlyRoundedFastTrig.cpp); the bounds the rounding tests use are a
// factor of 4 to 8 above the analysis's. Outside the ranges named (where
// results leave the normal doubles, or the reduction's exactness needs more
// bits) the functions return false, and for the special arguments that the
// callers answer first (NaN, tiny arguments, integers of exp2 and exp10)
// they return false or the same correct result.
//
// Each function is built twice: with Dekker's products for every processor,
// and with fused multiply-adds for processors that have them (chosen at run
// time, like the block path's AVX2: the binary stays plain x86-64). The two
// differ in the approximation's last bits, so at most in which arguments
// they leave to the wide path; every result they decide is the same
// correctly rounded double. The tests run both.
namespace CorrectlyRounded::detail::FastPath
{
enum class Products
{
    fastest, // fused where the processor has FMA
    dekker   // Dekker's everywhere (as in WebAssembly and without FMA)
};

// Whether this processor runs the fused build.
bool fusedSupported() noexcept;

bool exp (double x, double& out, Products = Products::fastest) noexcept;   // -707 < x < 709, |x| >= 2^-60
bool exp2 (double x, double& out, Products = Products::fastest) noexcept;  // -1020 < x < 1023, |x| >= 2^-60
bool exp10 (double x, double& out, Products = Products::fastest) noexcept; // -307 < x < 308, |x| >= 2^-60
bool sinh (double x, double& out, Products = Products::fastest) noexcept;  // 2^-26 <= |x| < 709
// 2^-27 <= |x| < 2^20; sets and decides each of sin x and cos x, returning
// which of the two were decided.
struct SinCosDecided
{
    bool sin, cos;
};
SinCosDecided sinCos (double x, double& sinX, double& cosX, Products = Products::fastest) noexcept;

// Sets `out` to the double nearest to v and returns true when every value
// within `error` of v (v.hi + v.lo, |v.lo| <= ulp (v.hi) / 2) rounds to that
// same double. Both ends are moved by twice the error: the subtraction
// v.lo -+ 2 error rounds by at most 2^-53 (|v.lo| + 2 error), below one
// error, so each end lies outside [v - error, v + error], and rounding to
// nearest is monotonic: when the ends round alike, so does every value
// between them.
HALVERN_DD_INLINE bool roundIfDecided (const DoubleDouble::Value& v, double error, double& out) noexcept
{
    const double margin = 2.0 * error;
    const double low = v.hi + (v.lo - margin);
    const double high = v.hi + (v.lo + margin);
    out = low;
    return low == high;
}

// v * 2^k, exactly, for a normal result (-1022 <= k <= 1023 and the product
// within the normal range).
HALVERN_DD_INLINE double timesPowerOfTwo (double v, int k) noexcept
{
    const std::uint64_t bits = (std::uint64_t) (k + 1023) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return v * scale;
}
} // namespace CorrectlyRounded::detail::FastPath

// The fused build: x86 compilers with target attributes.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && ! defined(__EMSCRIPTEN__)
#define HALVERN_FAST_PATH_FUSED 1
#define HALVERN_FUSED_TARGET __attribute__ ((target ("fma")))
#else
#define HALVERN_FAST_PATH_FUSED 0
#endif
