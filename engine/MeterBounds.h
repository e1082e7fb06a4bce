#pragma once

#include "dsp/Log10Bounds.h"
#include "dsp/StereoPair.h"

#include <limits>

// Bounds that enclose a wet level's meter value, 20 log10 (level) / 48 + 1
// clamped to [0, 1], from a quick estimate of the logarithm (Log10Bounds):
// exact where no logarithm is taken (at or above full scale, below the
// floor), -inf and +inf where the estimate cannot bound it.
//
// Where a logarithm is taken, the meter value (the level below 1, so its
// log10 at most 0) is within (5/12) |error| + 7e-16 of estimate (5/12) + 1,
// error being the distance of the estimate from the library's log10: the
// exact value's roundings (of 20 log10, at most 48 in magnitude, then of the
// divide and the add, at most 1) add at most 3e-16, the estimate's (of 5/12
// and the product, then of the add) at most 3.3e-16. With that distance
// below 6.4e-15 (see Log10Bounds::margin) this is below 3.4e-15, inside the
// bounds' distance of (5/12) 2^-46 (5.9e-15), which themselves round by
// 1.1e-16 at most.
struct MeterBounds
{
    static constexpr double slope = 5.0 / 12.0;
    static constexpr double distance = Log10Bounds::margin * (5.0 / 12.0);

    MeterBounds (double meterFloorGain, double meterFloorDb) noexcept
        : floorGain (meterFloorGain)
        , atFloor (StereoPair::left (valuesFromDb (StereoPair::broadcast (meterFloorDb))))
    {
    }

    // The meter value of a level in dB on both lanes: MINPD (0, dB) is
    // exactly std::min (dB, 0.0), NaN and -0 included (it returns its second
    // operand unless the first is less).
    static StereoPair::Pair valuesFromDb (StereoPair::Pair dB) noexcept
    {
        using namespace StereoPair;
        // x + 1 is never subnormal: it exceeds 1/2 where |x| < 1/2, and
        // otherwise x and the sum are multiples of 2^-53.
        return PlainOps::add (_mm_div_pd (_mm_min_pd (broadcast (0.0), dB), broadcast (48.0)), broadcast (1.0));
    }

    // The estimate of log10 for the levels that Log10Bounds accepts, of 1
    // for the others.
    StereoPair::Pair estimateOf (StereoPair::Pair level) const noexcept
    {
        using namespace StereoPair;
        return Log10Bounds::estimate (select (Log10Bounds::inRange (level, floorGain), level, broadcast (1.0)));
    }

    // The bounds of two levels from their estimates (estimateOf()).
    void of (StereoPair::Pair level, StereoPair::Pair logEstimate, StereoPair::Pair& low,
             StereoPair::Pair& high) const noexcept
    {
        using namespace StereoPair;
        const Pair one = broadcast (1.0);
        const Pair isFull = _mm_cmpge_pd (level, one);
        const Pair known = _mm_or_pd (isFull, _mm_cmpgt_pd (broadcast (floorGain), level));
        const Pair logged = Log10Bounds::inRange (level, floorGain);
        const Pair exact = select (isFull, one, broadcast (atFloor));
        // The estimate (0 or above 2^-60 in magnitude, see estimate()) times
        // the slope plus 1, and that plus or minus the distance, come
        // nowhere near the subnormal range: the plain operations serve.
        using Ops = PlainOps;
        const Pair estimate = Ops::add (Ops::mul (logEstimate, broadcast (slope)), one);
        const Pair infinity = broadcast (std::numeric_limits<double>::infinity());
        low = select (known, exact,
                      select (logged, Ops::sub (estimate, broadcast (distance)),
                              broadcast (-std::numeric_limits<double>::infinity())));
        high = select (known, exact, select (logged, Ops::add (estimate, broadcast (distance)), infinity));
    }

    double floorGain;
    double atFloor;
};
