#pragma once

#include "CorrectlyRounded.h"

#include <limits>

// sin and cos of a filter's angular frequency w0, kept with the w0 they
// belong to, so that a filter whose w0 did not change (a cascade's
// first-order section at its sections' frequency, the band high-pass at the
// band low-pass's) takes them instead of computing them again. The values
// are those of CorrectlyRounded::sinCos (w0) whatever filter computed them.
struct SinCosMemo
{
    double w0 = std::numeric_limits<double>::quiet_NaN(); // no angle yet: equal to none
    double sinW = 0.0, cosW = 0.0;

    void at (double w, double& sinOut, double& cosOut) noexcept
    {
        if (w != w0)
        {
            CorrectlyRounded::sinCos (w, sinW, cosW);
            w0 = w;
        }
        sinOut = sinW;
        cosOut = cosW;
    }
};
