#include "CorrectlyRounded.h"

#include "CorrectlyRoundedConstants.h"
#include "CorrectlyRoundedFast.h"
#include "CorrectlyRoundedSeries.h"
#include "PowersOfTen.h"

#include <cmath>
#include <cstdint>
#include <limits>

// exp, exp2, exp10 and sinh: x = k ln 2 + r with |r| <= 0.36, so that
// e^x = 2^k e^r, and e^r from a table and a series (see CorrectlyRounded.h). std::floor
// and std::fabs are exact operations; the products that guess k are
// corrected by the exact reduction that follows.
namespace CorrectlyRounded
{
namespace
{
using namespace detail;

constexpr double infinity = std::numeric_limits<double>::infinity();

std::uint64_t magnitudeOf (int k) noexcept
{
    return k < 0 ? (std::uint64_t) - (std::int64_t) k : (std::uint64_t) k;
}

// k ln 2, with an error of |k| / 2 ulps (the constant's rounding).
template <int N>
WideFixed<N> multipleOfLn2 (int k) noexcept
{
    const WideFixed<N> m = mulSmall (fromConstant<N> (Constants::ln2), magnitudeOf (k));
    return k < 0 ? negate (m) : m;
}

// 2^k e^r, r within rErrorUlps of the reduced argument.
template <int N>
bool roundExp (const WideFixed<N>& r, std::uint64_t rErrorUlps, int k, double& out) noexcept
{
    return roundIfDecided (expReduced (r), 2 * rErrorUlps + seriesErrorUlps, k, false, out);
}

int nearestInteger (double v) noexcept
{
    return (int) std::floor (v + 0.5);
}
} // namespace

double detail::exp (double x, FirstLevel first) noexcept
{
    if (x != x)
        return x + x;
    if (x > 710.0) // e^710 lies above the largest double and half an ulp
        return infinity;
    if (x < -746.0) // e^-746 < 2^-1076, below half the smallest subnormal
        return 0.0;
    if (std::fabs (x) < 0x1p-54) // e^x lies within half an ulp of 1
        return 1.0;

    double fast = 0.0;
    if (first == FirstLevel::doubleDouble && FastPath::exp (x, fast))
        return fast;

    const int k = nearestInteger (x * 1.4426950408889634);
    return zivRound (
        [x, k] (auto precision, double& out)
        {
            constexpr int N = decltype (precision)::value;
            const WideFixed<N> r = sub (fromDouble<N> (x), multipleOfLn2<N> (k));
            return roundExp (r, magnitudeOf (k) / 2 + 1, k, out);
        },
        first);
}

double detail::exp2 (double x, FirstLevel first) noexcept
{
    if (x != x)
        return x + x;
    if (x >= 1024.0)
        return infinity;
    if (x <= -1075.0) // 2^-1075 is the tie between 0 and the smallest subnormal
        return 0.0;
    if (x == std::floor (x))
        return nearestDouble (fromInt<2> (1), (int) x);
    if (std::fabs (x) < 0x1p-55)
        return 1.0;

    double fast = 0.0;
    if (first == FirstLevel::doubleDouble && FastPath::exp2 (x, fast))
        return fast;

    // x = k + f with |f| <= 1/2, exactly: x's fraction x - trunc (x) is a
    // multiple of x's ulp below 1 in magnitude, and f -+ 1 for |f| > 1/2 is
    // exact (Sterbenz). (Rounding x + 1/2, or taking floor (x) of a negative
    // x, is not exact: 0.5 - 2^-54, -2^-30.)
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
    return zivRound (
        [f, k] (auto precision, double& out)
        {
            constexpr int N = decltype (precision)::value;
            const WideFixed<N> r = multiply (fromDouble<N> (f), fromConstant<N> (Constants::ln2));
            return roundExp (r, 2, k, out);
        },
        first);
}

double detail::exp10 (double x, FirstLevel first) noexcept
{
    if (x != x)
        return x + x;
    if (x > 309.0)
        return infinity;
    if (x < -324.0) // 10^-324 lies below half the smallest subnormal
        return 0.0;
    if (x == std::floor (x))
    {
        const int n = (int) x;
        if (n < lowestPowerOfTen)
            return 0.0;
        return n > highestPowerOfTen ? infinity : powersOfTen[n - lowestPowerOfTen];
    }
    if (std::fabs (x) < 0x1p-56)
        return 1.0;

    double fast = 0.0;
    if (first == FirstLevel::doubleDouble && FastPath::exp10 (x, fast))
        return fast;

    // x ln 10 carries |x| / 2 + 1 ulps (|x| < 2 |k| + 2), k ln 2 |k| / 2.
    const int k = nearestInteger (x * 3.321928094887362);
    return zivRound (
        [x, k] (auto precision, double& out)
        {
            constexpr int N = decltype (precision)::value;
            const WideFixed<N> t = multiply (fromDouble<N> (x), fromConstant<N> (Constants::ln10));
            const WideFixed<N> r = sub (t, multipleOfLn2<N> (k));
            return roundExp (r, 2 * magnitudeOf (k) + 4, k, out);
        },
        first);
}

double detail::sinh (double x, FirstLevel first) noexcept
{
    if (x != x)
        return x + x;

    const double a = std::fabs (x);
    const bool negative = x < 0.0;
    if (a < 0x1p-26) // sinh x = x (1 + x^2/6 ...) rounds to x
        return x;
    if (a > 711.0) // sinh 711 lies above the largest double and half an ulp
        return negative ? -infinity : infinity;

    double fast = 0.0;
    if (first == FirstLevel::doubleDouble && FastPath::sinh (x, fast))
        return fast;

    if (a <= 1.0)
        return zivRound (
            [a, negative] (auto precision, double& out)
            {
                constexpr int N = decltype (precision)::value;
                return roundIfDecided (sinhSeries (fromDouble<N> (a)), 2 * seriesErrorUlps, 0, negative, out);
            },
            first);

    // sinh a = 2^(k-1) (e^r - 2^-2k e^-r), k >= 1.
    const int k = nearestInteger (a * 1.4426950408889634);
    return zivRound (
        [a, k, negative] (auto precision, double& out)
        {
            constexpr int N = decltype (precision)::value;
            const WideFixed<N> r = sub (fromDouble<N> (a), multipleOfLn2<N> (k));
            const WideFixed<N> up = expReduced (r);
            const WideFixed<N> down = shiftRight (expReduced (negate (r)), 2 * k);
            const std::uint64_t error = 2 * (2 * (magnitudeOf (k) / 2 + 1) + seriesErrorUlps) + 1;
            return roundIfDecided (sub (up, down), error, k - 1, negative, out);
        },
        first);
}

double exp (double x) noexcept
{
    return detail::exp (x, detail::FirstLevel::doubleDouble);
}

double exp2 (double x) noexcept
{
    return detail::exp2 (x, detail::FirstLevel::doubleDouble);
}

double exp10 (double x) noexcept
{
    return detail::exp10 (x, detail::FirstLevel::doubleDouble);
}

double sinh (double x) noexcept
{
    return detail::sinh (x, detail::FirstLevel::doubleDouble);
}
} // namespace CorrectlyRounded
