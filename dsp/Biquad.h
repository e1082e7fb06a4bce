#pragma once

// A second-order filter section that derives its coefficients from its
// settings.
class Biquad
{
public:
    virtual ~Biquad() = default;
    virtual void calculateCoefficients() = 0;
};
