#pragma once

#include "Biquad.h"
#include "Flush.h"
#include "SinCosMemo.h"

#include <limits>

// Second-order section in direct form I with separate left and right state.
// The owner writes the settings and then calls calculateCoefficients().
class Filter : public Biquad
{
public:
    enum Type
    {
        Peak = 0,
        LowShelf = 1,
        HighShelf = 2,
        LowPass = 3,
        HighPass = 4
    };

    // ln 2 / 2 rounded to single precision: the quality value is read as a
    // reciprocal bandwidth in octaves through this constant.
    static constexpr double bandwidthConstant = 0.3465735912322998;

    void calculateCoefficients() override;

    void process (double& left, double& right) noexcept
    {
        left = processChannel (left, xl1, xl2, yl1, yl2);
        right = processChannel (right, xr1, xr2, yr1, yr2);
    }

    void clearState() noexcept { xl1 = xl2 = yl1 = yl2 = xr1 = xr2 = yr1 = yr2 = 0.0; }

    // The quality a standard section would need for the given reciprocal
    // bandwidth in octaves.
    static double effectiveQ (double v);

    double sampleRate = 44100.0;
    double frequency = 1000.0;
    double q = 0.7071067811865476;
    double gainDb = 0.0;
    double a1 = 0.0, a2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;
    double xl1 = 0.0, xl2 = 0.0, yl1 = 0.0, yl2 = 0.0;
    double xr1 = 0.0, xr2 = 0.0, yr1 = 0.0, yr2 = 0.0;
    int type = Peak;

    // sin and cos of the last w0, and the effective quality of the last q
    // (a sinh; q is a constant of the cascades): not computed again while
    // they do not change.
    SinCosMemo angle;
    double effectiveQOf = std::numeric_limits<double>::quiet_NaN(), effectiveQValue = 0.0;

private:
    double processChannel (double x, double& x1, double& x2, double& y1, double& y2) const noexcept
    {
        const double y = Flush::tiny (((b0 * x + b1 * x1) + b2 * x2) - a1 * y1 - a2 * y2);
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        return y;
    }
};
