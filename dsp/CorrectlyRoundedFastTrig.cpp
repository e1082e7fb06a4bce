#include "CorrectlyRoundedFast.h"

#include <cmath>
#include <cstdint>

// sin and cos in double-double arithmetic (CorrectlyRoundedFast.h).
//
// Reduction: |x| = k pi/2 + r, k < 2^20, with pi/2 in three parts (the
// first of 33 bits, so k times it is exact); the high parts' differences
// are exact (twoSum, twoProduct), the low parts are added in double: an
// absolute error `epsR` below 2^-51 of the low parts' magnitudes plus
// k 2^-137 for pi/2's parts, computed for each argument, since near a
// multiple of pi/2 the result is as small as r and this error is relative
// to r, not to 1.
//
// Then r = j/32 + t, |t| <= 1/64 (+ 2^-50), sin (j/32) and cos (j/32) from
// tables (2^-104.9 relative) and the addition theorems, with y = t^2
// (2^-103 relative, y <= 2^-12):
// - sin t = t (1 + y (-1/6 + y U)), U = 1/120 - y/7! + y^2/9! - y^3/11! in
//   double (2^-58.9 absolute); two double-double steps, each multiplying
//   the error by y: 2^-82.9 relative. Terms left out below 2^-104.
// - cos t = 1 + y (-1/2 + y (1/24 + y Q)), Q = -1/720 + ... + y^3/12! in
//   double (2^-61.5); three double-double steps: 2^-97 absolute.
// - sin r = sin (j/32) cos t + cos (j/32) sin t: below 2^-88.7 absolute for
//   j != 0, where |sin r| >= sin (1/64) > 2^-6.1, so 2^-82.6 relative; for
//   j = 0 it is sin t. cos r, >= 0.707: below 2^-88.2 relative.
// The rounding tests take 2^-79 relative plus epsR (the derivatives are at
// most 1).
namespace CorrectlyRounded::detail::FastPath
{
namespace
{
using namespace DoubleDouble;

constexpr double relativeBoundTrig = 0x1p-79;

constexpr ThreeParts halfPiParts = splitWords (Constants::halfPi, 33);

constexpr Value inverseFactorial (int n) noexcept
{
    return fromWords (Constants::inverseFactorial[n]);
}

constexpr double c5 = inverseFactorial (5).hi, c6 = inverseFactorial (6).hi, c7 = inverseFactorial (7).hi,
                 c8 = inverseFactorial (8).hi, c9 = inverseFactorial (9).hi, c10 = inverseFactorial (10).hi,
                 c11 = inverseFactorial (11).hi, c12 = inverseFactorial (12).hi;
constexpr Value c3dd = inverseFactorial (3), c4dd = inverseFactorial (4);

struct TrigTables
{
    Value sin[Constants::trigTableSize], cos[Constants::trigTableSize];
};

constexpr TrigTables makeTrigTables() noexcept
{
    TrigTables t{};
    for (int i = 0; i < Constants::trigTableSize; ++i)
    {
        t.sin[i] = fromWords (Constants::sinTable[i]);
        t.cos[i] = fromWords (Constants::cosTable[i]);
    }
    return t;
}

constexpr TrigTables tables = makeTrigTables();

template <bool F>
HALVERN_DD_INLINE SinCosDecided sinCosOf (double x, double& sinX, double& cosX) noexcept
{
    const double a = std::fabs (x);
    if (! (a >= 0x1p-27 && a < 0x1p20))
        return { false, false };

    // The same k as the wide path (any k would do: |r| <= pi/4 + 2^-31).
    const auto k = (std::uint64_t) std::floor (a * 0.6366197723675814 + 0.5);
    const double kd = (double) k;
    const Value s1 = twoSum (a, -(kd * halfPiParts.first));
    const Value p2 = twoProduct<F> (kd, halfPiParts.second);
    const Value s2 = twoSum (s1.hi, -p2.hi);
    const double p3 = kd * halfPiParts.third;
    const double low = ((s1.lo + s2.lo) - p2.lo) - p3;
    const Value r = twoSum (s2.hi, low);
    const double epsR =
        (std::fabs (s1.lo) + std::fabs (s2.lo) + std::fabs (p2.lo) + std::fabs (p3)) * 0x1p-51 + kd * 0x1p-137;

    const int j = (int) std::floor (r.hi * 32.0 + 0.5);
    const Value d = twoSum (r.hi, -j * 0x1p-5);
    const Value t = twoSum (d.hi, d.lo + r.lo);
    const Value y = multiply<F> (t, t);
    const double yh = y.hi;

    const double U = c5 + yh * (-c7 + yh * (c9 - yh * c11));
    Value sinT = add (negate (c3dd), multiply<F> (y, U));
    sinT = multiply<F> (t, add (1.0, multiply<F> (y, sinT)));

    const double Q = -c6 + yh * (c8 + yh * (-c10 + yh * c12));
    Value cosT = add (c4dd, multiply<F> (y, Q));
    cosT = add (-0.5, multiply<F> (y, cosT));
    cosT = add (1.0, multiply<F> (y, cosT));

    Value sinR = sinT, cosR = cosT;
    if (j != 0)
    {
        const int index = j < 0 ? -j : j;
        const Value sinA = j < 0 ? negate (tables.sin[index]) : tables.sin[index];
        const Value& cosA = tables.cos[index];
        sinR = add (multiply<F> (sinA, cosT), multiply<F> (cosA, sinT));
        cosR = add (multiply<F> (cosA, cosT), negate (multiply<F> (sinA, sinT)));
    }

    // sin x: sin r, cos r, -sin r, -cos r by quadrant, and sin is odd;
    // cos x: cos r, -sin r, -cos r, sin r.
    const std::uint64_t quadrant = k & 3u;
    const bool swapped = (quadrant & 1u) != 0;
    const bool sinNegated = (quadrant >= 2) != (x < 0.0);
    const bool cosNegated = quadrant == 1 || quadrant == 2;
    const Value& sinV = swapped ? cosR : sinR;
    const Value& cosV = swapped ? sinR : cosR;

    double s = 0.0, c = 0.0;
    const SinCosDecided decided{ roundIfDecided (sinV, relativeBoundTrig * std::fabs (sinV.hi) + epsR, s),
                                 roundIfDecided (cosV, relativeBoundTrig * std::fabs (cosV.hi) + epsR, c) };
    sinX = sinNegated ? -s : s;
    cosX = cosNegated ? -c : c;
    return decided;
}

#if HALVERN_FAST_PATH_FUSED
HALVERN_FUSED_TARGET SinCosDecided sinCosFused (double x, double& sinX, double& cosX) noexcept
{
    return sinCosOf<true> (x, sinX, cosX);
}
#endif
} // namespace

SinCosDecided sinCos (double x, double& sinX, double& cosX, Products products) noexcept
{
#if HALVERN_FAST_PATH_FUSED
    if (products == Products::fastest && fusedSupported())
        return sinCosFused (x, sinX, cosX);
#else
    (void) products;
#endif
    return sinCosOf<false> (x, sinX, cosX);
}
} // namespace CorrectlyRounded::detail::FastPath
