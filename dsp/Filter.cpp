/*
 * Turns a section's settings into the five coefficients that sample processing reads.
 * calculateCoefficients() takes sin and cos of w0 and the effective quality through memos kept in
 * the object, builds an unscaled set for the type in locals, then stores it divided by na0. It has
 * to run again after a setting changes, and it leaves the sample history alone.
 */
#include "Filter.h"

#include "CorrectlyRounded.h"

#include <cmath>

// v must not be zero. For v = 1 the sinh of 0.3466 is 0.3536, which gives 1.414.
double Filter::effectiveQ (double v)
{
    return 1.0 / (2.0 * CorrectlyRounded::sinh (bandwidthConstant * (1.0 / v)));
}

void Filter::calculateCoefficients()
{
    const double w0 = 6.283185307179586 * frequency / sampleRate;
    double sinW, cosW;
    angle.at (w0, sinW, cosW);
    // effectiveQOf starts as NaN, which compares unequal to everything, so the first call computes
    // the value.
    if (q != effectiveQOf)
    {
        effectiveQValue = effectiveQ (q);
        effectiveQOf = q;
    }

    double nb0, nb1, nb2, na0, na1, na2;

    switch (type)
    {
        case Peak:
        {
            // A is the square root of the linear gain: 12 dB gives 10^0.3 = 1.995. At 0 dB it is 1
            // and numerator equals denominator, a flat response.
            const double A = CorrectlyRounded::exp10 (gainDb / 40.0);
            const double alpha = sinW / (2.0 * effectiveQValue);
            nb0 = 1.0 + alpha * A;
            nb1 = -2.0 * cosW;
            nb2 = 1.0 - alpha * A;
            na0 = 1.0 + alpha / A;
            na1 = -2.0 * cosW;
            na2 = 1.0 - alpha / A;
            break;
        }

        case LowPass:
        case HighPass:
        {
            const double alpha = sinW / (2.0 * effectiveQValue);
            if (type == LowPass)
            {
                nb0 = (1.0 - cosW) / 2.0;
                nb1 = 1.0 - cosW;
                nb2 = (1.0 - cosW) / 2.0;
            }
            else
            {
                nb0 = (1.0 + cosW) / 2.0;
                nb1 = -(1.0 + cosW);
                nb2 = (1.0 + cosW) / 2.0;
            }
            na0 = 1.0 + alpha;
            na1 = -2.0 * cosW;
            na2 = 1.0 - alpha;
            break;
        }

        case LowShelf:
        case HighShelf:
        {
            const double A = CorrectlyRounded::exp10 (gainDb / 40.0);
            // Maps q linearly from 0.2..12 onto 0.3..1.5; the memoised value belongs to q itself
            // and cannot serve here.
            const double qs = ((q - 0.2) / 11.8) * 1.2 + 0.3;
            const double qe = effectiveQ (qs);
            const double S = 1.0 / ((1.0 / (qe * qe) - 2.0) / (A + 1.0 / A) + 1.0);
            // With S inserted this reduces to sinW / (2 qe), apart from rounding.
            const double alpha = (sinW / 2.0) * std::sqrt ((A + 1.0 / A) * (1.0 / S - 1.0) + 2.0);
            const double r = 2.0 * std::sqrt (A) * alpha;

            if (type == LowShelf)
            {
                nb0 = A * ((A + 1.0) - (A - 1.0) * cosW + r);
                nb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosW);
                nb2 = A * ((A + 1.0) - (A - 1.0) * cosW - r);
                na0 = (A + 1.0) + (A - 1.0) * cosW + r;
                na1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosW);
                na2 = (A + 1.0) + (A - 1.0) * cosW - r;
            }
            else
            {
                nb0 = A * ((A + 1.0) + (A - 1.0) * cosW + r);
                nb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW);
                nb2 = A * ((A + 1.0) + (A - 1.0) * cosW - r);
                na0 = (A + 1.0) - (A - 1.0) * cosW + r;
                na1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW);
                na2 = (A + 1.0) - (A - 1.0) * cosW - r;
            }
            break;
        }

        default:
            // No other type is ever stored; keep the coefficients as they are.
            return;
    }

    // The recursion has no factor for the current output, so na0 must be scaled to 1.
    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}
