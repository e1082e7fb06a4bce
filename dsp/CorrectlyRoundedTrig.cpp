#include "CorrectlyRounded.h"

#include "CorrectlyRoundedConstants.h"
#include "CorrectlyRoundedFast.h"
#include "CorrectlyRoundedSeries.h"

#include <cmath>
#include <cstdint>
#include <limits>

// sin and cos: |x| = k pi/2 + r with |r| <= pi/4 (plus the guess's slack),
// then sin r and cos r from tables and series, with the signs of k's
// quadrant (see CorrectlyRounded.h). The reduction's error is k/2 ulps (the
// constant's rounding); near a multiple of pi/2 the result is small and the
// first precision may not decide it, the next ones do.
namespace CorrectlyRounded
{
namespace
{
using namespace detail;

struct Wanted
{
    bool sin, cos;
};

// Sets sinX and cosX (those wanted) for x; false when the special cases
// below answered nothing and the reduction is to run.
bool sinCosSpecial (double x, Wanted wanted, double& sinX, double& cosX) noexcept
{
    const double a = std::fabs (x);
    if (x != x)
        sinX = cosX = x + x;
    else if (a >= 0x1p30) // outside the domain; infinity included
        sinX = cosX = std::numeric_limits<double>::quiet_NaN();
    else if (a < 0x1p-27) // sin x = x (1 - x^2/6 ...), cos x = 1 - x^2/2 ...
    {
        sinX = x;
        cosX = 1.0;
    }
    else if (a < 0x1p-26 && ! wanted.cos) // the same for sin
        sinX = x;
    else
        return false;
    return true;
}

void sinCosReducedAndRounded (double x, Wanted wanted, double& sinX, double& cosX, FirstLevel first) noexcept
{
    if (sinCosSpecial (x, wanted, sinX, cosX))
        return;
    if (first == FirstLevel::doubleDouble)
    {
        // The wide path below only for what the fast one left undecided.
        const auto decided = FastPath::sinCos (x, sinX, cosX);
        wanted = { wanted.sin && ! decided.sin, wanted.cos && ! decided.cos };
        if (! wanted.sin && ! wanted.cos)
            return;
    }

    const double a = std::fabs (x);
    const auto k = (std::uint64_t) std::floor (a * 0.6366197723675814 + 0.5);
    const std::uint64_t quadrant = k & 3u;
    // sin x: sin r, cos r, -sin r, -cos r by quadrant, and sin is odd;
    // cos x: cos r, -sin r, -cos r, sin r.
    const bool sinFromCos = (quadrant & 1u) != 0;
    const bool sinNegated = (quadrant >= 2) != (x < 0.0);
    const bool cosNegated = quadrant == 1 || quadrant == 2;

    zivRound (
        [&] (auto precision, double&)
        {
            constexpr int N = decltype (precision)::value;
            const WideFixed<N> r = sub (fromDouble<N> (a), mulSmall (fromConstant<N> (Constants::halfPi), k));
            WideFixed<N> sinR, cosR;
            sinCosReduced (r, sinR, cosR);

            const std::uint64_t error = k / 2 + 1 + seriesErrorUlps;
            bool decided = true;
            if (wanted.sin)
            {
                const WideFixed<N>& v = sinFromCos ? cosR : sinR;
                decided = roundIfDecided (magnitude (v), error, 0, sinNegated != v.isNegative(), sinX) && decided;
            }
            if (wanted.cos)
            {
                const WideFixed<N>& v = sinFromCos ? sinR : cosR;
                decided = roundIfDecided (magnitude (v), error, 0, cosNegated != v.isNegative(), cosX) && decided;
            }
            return decided;
        },
        first);
}
} // namespace

double detail::sin (double x, FirstLevel first) noexcept
{
    double s = 0.0, c = 0.0;
    sinCosReducedAndRounded (x, { true, false }, s, c, first);
    return s;
}

double detail::cos (double x, FirstLevel first) noexcept
{
    double s = 0.0, c = 0.0;
    sinCosReducedAndRounded (x, { false, true }, s, c, first);
    return c;
}

void detail::sinCos (double x, double& sinX, double& cosX, FirstLevel first) noexcept
{
    sinCosReducedAndRounded (x, { true, true }, sinX, cosX, first);
}

double sin (double x) noexcept
{
    return detail::sin (x, detail::FirstLevel::doubleDouble);
}

double cos (double x) noexcept
{
    return detail::cos (x, detail::FirstLevel::doubleDouble);
}

void sinCos (double x, double& sinX, double& cosX) noexcept
{
    detail::sinCos (x, sinX, cosX, detail::FirstLevel::doubleDouble);
}
} // namespace CorrectlyRounded
