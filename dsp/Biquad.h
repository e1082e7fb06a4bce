#pragma once

// A second-order filter section that derives its coefficients from its
// settings.
class Biquad
{
public:
    // Sections are copied and moved as plain values.
    Biquad() = default;
    Biquad (const Biquad&) = default;
    Biquad (Biquad&&) = default;
    Biquad& operator= (const Biquad&) = default;
    Biquad& operator= (Biquad&&) = default;
    virtual ~Biquad() = default;
    virtual void calculateCoefficients() = 0;
};
