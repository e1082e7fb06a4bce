#pragma once

#include "Filter.h"
#include "FirstOrderFilter.h"
#include "Smoother.h"

#include <array>

// Stereo low-pass or high-pass whose steepness switches between 6, 12, 24 and
// 48 dB per octave without clicks: a first-order section and four
// second-order sections in series run on every sample, and four gliding gains
// blend their outputs.
class FilterCascaded
{
public:
    enum class Response
    {
        HighPass,
        LowPass
    };

    static constexpr int numSlopes = 4;
    static constexpr double slopeGlideMs = 50.0;

    FilterCascaded();

    void setResponse (Response response);
    void setSlope (int newSlope) noexcept { slope = newSlope; }
    void setFrequency (double hz);
    void initialize (double sampleRate);

    void process (double& left, double& right) noexcept
    {
        double firstL = left, firstR = right;
        firstOrder.process (firstL, firstR);

        double l1 = left, r1 = right;
        sections[0].process (l1, r1);
        double l2 = l1, r2 = r1;
        sections[1].process (l2, r2);
        double l4 = l2, r4 = r2;
        sections[2].process (l4, r4);
        sections[3].process (l4, r4);

        const double g0 = slopeGains[0].getNextValue (slope == 0 ? 1.0 : 0.0);
        const double g1 = slopeGains[1].getNextValue (slope == 1 ? 1.0 : 0.0);
        const double g2 = slopeGains[2].getNextValue (slope == 2 ? 1.0 : 0.0);
        const double g3 = slopeGains[3].getNextValue (slope == 3 ? 1.0 : 0.0);

        left = (((0.0 + firstL * g0) + l1 * g1) + l2 * g2) + l4 * g3;
        right = (((0.0 + firstR * g0) + r1 * g1) + r2 * g2) + r4 * g3;
    }

    std::array<Filter, 4> sections;
    FirstOrderFilter firstOrder;
    int slope = 0;
    std::array<Smoother, numSlopes> slopeGains;
};
