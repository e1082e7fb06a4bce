#pragma once

#include "CorrectlyRounded.h"
#include "Flush.h"

#include <cmath>
#include <cstring>

// Glide law shared by the one-pole smoothers: the per-sample step factor for a
// time in ms, so that exp(logConstant) of a step remains after that time.
inline double glideCoefficient (double timeMs, double sampleRate, double logConstant) noexcept
{
    if (timeMs == 0.0)
        return 1.0;

    return 1.0 - CorrectlyRounded::exp (logConstant / ((timeMs * 0.001) * sampleRate));
}

// Glides a value towards a target with one time constant.
class Smoother
{
public:
    static constexpr double onePercentLeft = -4.605;

    Smoother() = default;

    Smoother (double initialTimeMs, double initialValue, double initialLogConstant = onePercentLeft)
        : timeMs (initialTimeMs)
        , current (initialValue)
        , logConstant (initialLogConstant)
    {
        updateCoefficient();
    }

    virtual ~Smoother() = default;
    Smoother (const Smoother&) = default;
    Smoother& operator= (const Smoother&) = default;

    void setTime (double ms)
    {
        timeMs = ms;
        updateCoefficient();
    }

    void setSampleRate (double hz)
    {
        sampleRate = hz;
        updateCoefficient();
    }

    void setCurrentValue (double v) noexcept { current = v; }

    double getNextValue (double target) noexcept
    {
        current = step (current, target, coefficient);
        return current;
    }

    // One glide step from `from` towards `target`; a target equal to the
    // value changes nothing and performs no arithmetic.
    static double step (double from, double target, double stepFactor) noexcept
    {
        if (target == from)
            return from;

        // (Flush::result: each operation as the desktop's flush-to-zero
        // leaves it, where the machine has no such mode.)
        return Flush::tiny (Flush::result (Flush::result (target - from) * stepFactor) + from);
    }

    // True when a step towards `target` leaves the value as it is, bit for
    // bit: a glide then gives the current value on every sample.
    bool staysAt (double target) const noexcept
    {
        const double stepped = step (current, target, coefficient);
        return std::memcmp (&stepped, &current, sizeof stepped) == 0;
    }

    // A smoother's moving part, copied into locals for a block loop. Once a
    // step leaves the value as it is, every later step does too (same value,
    // target and factor), so from then on the arithmetic is skipped; the
    // values returned are exactly those of getNextValue().
    struct Glide
    {
        Glide (const Smoother& s, double glideTarget) noexcept
            : current (s.current)
            , coefficient (s.coefficient)
            , target (glideTarget)
        {
        }

        double next() noexcept
        {
            if (settled)
                return current;

            const double stepped = step (current, target, coefficient);
            settled = stepped == current;
            current = stepped;
            return current;
        }

        double current;
        double coefficient;
        double target;
        bool settled = false;
    };

    // Calls body (i, value) for i = 0 ... n - 1 with the glide's values:
    // stepwise until the glide has settled, then with its last value in a
    // loop that knows the value is constant (and vectorises).
    template <typename Body>
    static void forEachValue (Glide& glide, int n, Body&& body) noexcept
    {
        int i = 0;
        for (; i < n && ! glide.settled; ++i)
            body (i, glide.next());

        const double value = glide.current;
        for (; i < n; ++i)
            body (i, value);
    }

    double sampleRate = 44100.0;
    double timeMs = 500.0;
    double coefficient = 1.0;
    double current = 0.0;
    double logConstant = onePercentLeft;

private:
    void updateCoefficient() { coefficient = glideCoefficient (timeMs, sampleRate, logConstant); }
};
