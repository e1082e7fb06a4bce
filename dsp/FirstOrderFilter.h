/*
 * Computes and runs a first-order section whose coefficients all derive from one value, r.
 * calculateCoefficients() must follow a change of type, frequency or rate; process() then uses the
 * stored coefficients and updates each channel's last input and output.
 */
#pragma once

#include "CorrectlyRounded.h"
#include "Flush.h"
#include "SinCosMemo.h"

// Bilinear one-pole low-pass or high-pass with separate left and right state.
class FirstOrderFilter
{
public:
    enum Type
    {
        HighPass = 0,
        LowPass = 1
    };

    void calculateCoefficients() noexcept
    {
        if (type != HighPass && type != LowPass)
            return;

        const double w0 = 6.283185307179586 * frequency / sampleRate;
        double sinW, cosW;
        angle.at (w0, sinW, cosW);
        // At a quarter of the sample rate r is 0: the low-pass gets b0 = b1 = 0.5 and a1 = 0, the
        // mean of two samples.
        const double r = cosW / (1.0 + sinW);

        if (type == LowPass)
        {
            b0 = (1.0 - r) * 0.5;
            b1 = b0;
        }
        else
        {
            b0 = (1.0 + r) * 0.5;
            b1 = -b0;
        }

        a1 = -r;
    }

    void process (double& left, double& right) noexcept
    {
        left = processChannel (left, xl1, yl1);
        right = processChannel (right, xr1, yr1);
    }

    void clearState() noexcept { xl1 = yl1 = xr1 = yr1 = 0.0; }

    double sampleRate = 44100.0;
    double frequency = 1000.0;
    int type = HighPass;
    double b0 = 0.0, b1 = 0.0, a1 = 0.0;
    SinCosMemo angle; // sin and cos of the last w0
    double xl1 = 0.0, yl1 = 0.0;
    double xr1 = 0.0, yr1 = 0.0;

private:
    double processChannel (double x, double& x1, double& y1) const noexcept
    {
        // FilterCascaded::restsOn() repeats this expression and compares bits, so the order of
        // operations must stay the same in both.
        const double y = Flush::tiny ((b0 * x + b1 * x1) - a1 * y1);
        y1 = y;
        x1 = x;
        return y;
    }
};
