#include "CorrectlyRoundedFast.h"

#include <cmath>

// exp, exp2, exp10 and sinh in double-double arithmetic (CorrectlyRoundedFast.h).
//
// Every one reduces its argument to r, |r| <= 0.3466 (ln 2 / 2 and the
// guess's slack), with e^x = 2^k e^r, and takes e^r as e^(j/64) (a table)
// times e^t, t = r - j/64, |t| <= 1/128 (+ 2^-50). Error of e^t, the series
// 1 + t (1 + t (1/2 + t (1/6 + t R))) with R = 1/24 + t/120 + ... + t^5/9!:
// R in plain double arithmetic (its terms' coefficients and Horner's
// roundings: below 2^-55 absolute, |R| ~ 1/24), the four outer steps in
// double-double. Each outer step multiplies the error before it by
// |t| <= 2^-7 and adds its own roundings (below 2^-102): 2^-62, 2^-69,
// 2^-76, 2^-83 after the last. The terms left out, t^10/10! and beyond, add
// below 2^-91. The table entry (2^-104.9 relative, below 1.43) and the final
// product (2^-103) keep e^r within 2^-82.2 absolute, that is 2^-81.7
// relative (e^r >= 0.707). The reduction's own error (below 2^-93 in the
// worst case, exp10's) is relative in the result, too. The rounding tests
// take 2^-78 relative.
namespace CorrectlyRounded::detail::FastPath
{
namespace
{
using namespace DoubleDouble;

constexpr double relativeBoundExp = 0x1p-78;

constexpr Value ln2 = fromWords (Constants::ln2);
constexpr Value ln10 = fromWords (Constants::ln10);
// ln 2 in three parts; the first has 42 bits, so k times it is exact for
// |k| < 2^11. The parts lie within 2^-147 of ln 2 (relative).
constexpr ThreeParts ln2Parts = splitWords (Constants::ln2, 42);

constexpr Value inverseFactorial (int n) noexcept
{
    return fromWords (Constants::inverseFactorial[n]);
}

constexpr double c4 = inverseFactorial (4).hi, c5 = inverseFactorial (5).hi, c6 = inverseFactorial (6).hi,
                 c7 = inverseFactorial (7).hi, c8 = inverseFactorial (8).hi, c9 = inverseFactorial (9).hi,
                 c11 = inverseFactorial (11).hi, c13 = inverseFactorial (13).hi, c15 = inverseFactorial (15).hi;
constexpr Value c3dd = inverseFactorial (3), c5dd = inverseFactorial (5);

constexpr int expTableSize = 2 * -Constants::expTableLowest + 1;

struct ExpTable
{
    Value entry[expTableSize];
};

constexpr ExpTable makeExpTable() noexcept
{
    ExpTable t{};
    for (int i = 0; i < expTableSize; ++i)
        t.entry[i] = fromWords (Constants::expTable[i]);
    return t;
}

constexpr ExpTable expTable = makeExpTable();

HALVERN_DD_INLINE int nearestInteger (double v) noexcept
{
    return (int) std::floor (v + 0.5);
}

// e^r for |r.hi| <= 0.3467 (see the top of the file).
template <bool F>
HALVERN_DD_INLINE Value expOfReduced (const Value& r) noexcept
{
    const int j = nearestInteger (r.hi * 64.0);
    const Value d = twoSum (r.hi, -j * 0x1p-6);
    // d.lo + r.lo rounds by below 2^-107.
    const Value t = twoSum (d.hi, d.lo + r.lo);
    const double th = t.hi;
    const double R = c4 + th * (c5 + th * (c6 + th * (c7 + th * (c8 + th * c9))));
    Value p = add (c3dd, multiply<F> (t, R));
    p = add (0.5, multiply<F> (t, p));
    p = add (1.0, multiply<F> (t, p));
    p = add (1.0, multiply<F> (t, p));
    return multiply<F> (expTable.entry[j - Constants::expTableLowest], p);
}

// v - k ln 2 for |k| <= 1100 and |v - k ln 2| <= 0.3467, with the error
// of v.lo's addition and of the low parts' three additions and one product
// (each below 2^-53 of sums below 2^-43: v.lo <= 2^-43 for |v| <= 710,
// below 2^-52 otherwise) and ln 2's parts: below 2^-94 absolute, below
// 2^-103 for a v without a low part.
template <bool F>
HALVERN_DD_INLINE Value minusMultipleOfLn2 (const Value& v, int k) noexcept
{
    const double kd = k;
    const Value s1 = twoSum (v.hi, -(kd * ln2Parts.first)); // the product is exact
    const Value p2 = twoProduct<F> (kd, ln2Parts.second);
    const Value s2 = twoSum (s1.hi, -p2.hi);
    const double low = (((s1.lo + v.lo) + s2.lo) - p2.lo) - kd * ln2Parts.third;
    return twoSum (s2.hi, low);
}

// Rounds e^r * 2^k (a normal result) when the bound decides it.
template <bool F>
HALVERN_DD_INLINE bool roundExp (const Value& r, int k, double& out) noexcept
{
    const Value y = expOfReduced<F> (r);
    double rounded;
    if (! roundIfDecided (y, relativeBoundExp * y.hi, rounded))
        return false;
    out = timesPowerOfTwo (rounded, k);
    return true;
}
template <bool F>
HALVERN_DD_INLINE bool expOf (double x, double& out) noexcept
{
    if (! (x > -707.0 && x < 709.0 && std::fabs (x) >= 0x1p-60))
        return false;
    // |k| <= 1023, |x - k ln 2| <= ln 2 / 2 + 2^-43.
    const int k = nearestInteger (x * 1.4426950408889634);
    return roundExp<F> (minusMultipleOfLn2<F> ({ x, 0.0 }, k), k, out);
}

template <bool F>
HALVERN_DD_INLINE bool exp2Of (double x, double& out) noexcept
{
    if (! (x > -1020.0 && x < 1023.0 && std::fabs (x) >= 0x1p-60))
        return false;
    // x = k + f with |f| <= 1/2, exactly (as the wide path does it).
    int k = (int) x;
    double f = x - k;
    if (f > 0.5)
    {
        f = f - 1.0;
        ++k;
    }
    else if (f < -0.5)
    {
        f = f + 1.0;
        --k;
    }
    // f ln 2 within 2^-104 relative.
    return roundExp<F> (multiply<F> (ln2, f), k, out);
}

template <bool F>
HALVERN_DD_INLINE bool exp10Of (double x, double& out) noexcept
{
    if (! (x > -307.0 && x < 308.0 && std::fabs (x) >= 0x1p-60))
        return false;
    // x ln 10 within 2^-104 relative, below 2^-94.5 absolute; then as exp.
    const int k = nearestInteger (x * 3.321928094887362);
    return roundExp<F> (minusMultipleOfLn2<F> (multiply<F> (ln10, x), k), k, out);
}

// sinh a, a = |x|:
// - a < 1/8: a (1 + y (1/6 + y (1/120 + y R))), y = a^2 exactly in double-
//   double, R = 1/7! + ... + y^4/15! in double (error below 2^-63.7 at
//   |R| ~ 2^-12.3). Each double-double step multiplies the error by
//   y <= 2^-6: 2^-69.7, 2^-75.7, 2^-81.7 relative, plus the steps' own
//   roundings (2^-102 each) and the terms left out (y^8/17!, below 2^-96).
//   The rounding test takes 2^-78.
// - 1/8 <= a < 709: 2^(k-1) (e^r - 2^-2k e^-r) with a = k ln 2 + r, both
//   exponentials as in exp (each within 2^-81.7 relative). The difference
//   loses at most coth (1/8) < 8.1 of it for k = 0 (2^-78.7) and a factor 3
//   for k >= 1 (e^r >= 0.707, 2^-2k e^-r <= 0.354); past k = 60 the second
//   term is below 2^-118 of the first and is left out. The rounding test
//   takes 2^-76.
template <bool F>
HALVERN_DD_INLINE bool sinhOf (double x, double& out) noexcept
{
    const double a = std::fabs (x);
    if (! (a >= 0x1p-26 && a < 709.0))
        return false;

    double rounded;
    int scale = 0;
    if (a < 0.125)
    {
        const Value y = twoProduct<F> (a, a);
        const double yh = y.hi;
        const double R = c7 + yh * (c9 + yh * (c11 + yh * (c13 + yh * c15)));
        Value p = add (c5dd, multiply<F> (y, R));
        p = add (c3dd, multiply<F> (y, p));
        p = add (1.0, multiply<F> (y, p));
        const Value v = multiply<F> (p, a);
        if (! roundIfDecided (v, 0x1p-78 * v.hi, rounded))
            return false;
    }
    else
    {
        const int k = nearestInteger (a * 1.4426950408889634);
        const Value r = minusMultipleOfLn2<F> ({ a, 0.0 }, k);
        Value d = expOfReduced<F> (r);
        if (k <= 60)
        {
            const Value down = expOfReduced<F> (negate (r));
            const double s = timesPowerOfTwo (1.0, -2 * k);
            d = add (d, Value{ -down.hi * s, -down.lo * s });
        }
        if (! roundIfDecided (d, 0x1p-76 * d.hi, rounded))
            return false;
        scale = k - 1;
    }
    out = timesPowerOfTwo (x < 0.0 ? -rounded : rounded, scale);
    return true;
}

#if HALVERN_FAST_PATH_FUSED
HALVERN_FUSED_TARGET bool expFused (double x, double& out) noexcept
{
    return expOf<true> (x, out);
}
HALVERN_FUSED_TARGET bool exp2Fused (double x, double& out) noexcept
{
    return exp2Of<true> (x, out);
}
HALVERN_FUSED_TARGET bool exp10Fused (double x, double& out) noexcept
{
    return exp10Of<true> (x, out);
}
HALVERN_FUSED_TARGET bool sinhFused (double x, double& out) noexcept
{
    return sinhOf<true> (x, out);
}
#endif
} // namespace

bool fusedSupported() noexcept
{
#if HALVERN_FAST_PATH_FUSED
    __builtin_cpu_init();
    return __builtin_cpu_supports ("fma") != 0;
#else
    return false;
#endif
}

#if HALVERN_FAST_PATH_FUSED
#define HALVERN_DISPATCH(name)                                                                                         \
    if (products == Products::fastest && fusedSupported())                                                             \
        return name##Fused (x, out);                                                                                   \
    return name##Of<false> (x, out);
#else
#define HALVERN_DISPATCH(name)                                                                                         \
    (void) products;                                                                                                   \
    return name##Of<false> (x, out);
#endif

bool exp (double x, double& out, Products products) noexcept
{
    HALVERN_DISPATCH (exp)
}

bool exp2 (double x, double& out, Products products) noexcept
{
    HALVERN_DISPATCH (exp2)
}

bool exp10 (double x, double& out, Products products) noexcept
{
    HALVERN_DISPATCH (exp10)
}

bool sinh (double x, double& out, Products products) noexcept
{
    HALVERN_DISPATCH (sinh)
}
} // namespace CorrectlyRounded::detail::FastPath
