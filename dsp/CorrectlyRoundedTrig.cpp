#include "CorrectlyRounded.h"

#include "CorrectlyRoundedConstants.h"
#include "CorrectlyRoundedSeries.h"

#include <cmath>
#include <cstdint>
#include <limits>

// sin and cos: |x| = k pi/2 + r with |r| <= pi/4 (plus the guess's slack),
// then sin or cos of r by its series, with the sign of k's quadrant (see
// CorrectlyRounded.h). The reduction's error is k/2 ulps (the constant's
// rounding); near a multiple of pi/2 the result is small and the first
// precision may not decide it, the next ones do.
namespace CorrectlyRounded
{
namespace
{
using namespace detail;

double sinOrCos (double x, bool wantCos) noexcept
{
    if (x != x)
        return x + x;

    const double a = std::fabs (x);
    if (a >= 0x1p30) // outside the domain; infinity included
        return std::numeric_limits<double>::quiet_NaN();
    if (! wantCos && a < 0x1p-26) // sin x = x (1 - x^2/6 ...) rounds to x
        return x;
    if (wantCos && a < 0x1p-27) // cos x = 1 - x^2/2 ... rounds to 1
        return 1.0;

    const auto k = (std::uint32_t) std::floor (a * 0.6366197723675814 + 0.5);
    const std::uint32_t quadrant = k & 3u;
    // sin x: sin r, cos r, -sin r, -cos r by quadrant; cos x: cos r, -sin r,
    // -cos r, sin r; sin is odd.
    const bool useSin = wantCos ? (quadrant & 1u) != 0 : (quadrant & 1u) == 0;
    const bool negated = wantCos ? (quadrant == 1 || quadrant == 2) : ((quadrant >= 2) != (x < 0.0));

    return zivRound (
        [a, k, useSin, negated] (auto precision, double& out)
        {
            constexpr int N = decltype (precision)::value;
            const WideFixed<N> r = sub (fromDouble<N> (a), mulSmall (fromConstant<N> (Constants::halfPi), k));
            const WideFixed<N> v = useSin ? sinSeries (r) : cosSeries (r);
            const std::uint64_t error = (std::uint64_t) k / 2 + 1 + seriesErrorUlps;
            return roundIfDecided (magnitude (v), error, 0, negated != v.isNegative(), out);
        });
}
} // namespace

double sin (double x) noexcept
{
    return sinOrCos (x, false);
}

double cos (double x) noexcept
{
    return sinOrCos (x, true);
}
} // namespace CorrectlyRounded
