#pragma once

#include "Smoother.h"

// Follows an input with one step factor for rising and another for falling
// values.
class AttackReleaseSmoother
{
public:
    AttackReleaseSmoother() = default;

    AttackReleaseSmoother (double initialAttackMs, double initialReleaseMs)
    {
        setTimes (initialAttackMs, initialReleaseMs);
    }

    void setTimes (double newAttackMs, double newReleaseMs)
    {
        attackMs = newAttackMs;
        releaseMs = newReleaseMs;
        updateCoefficients();
    }

    void setSampleRate (double hz)
    {
        sampleRate = hz;
        updateCoefficients();
    }

    double process (double x) noexcept
    {
        if (x == current)
            return current;

        if (x > current)
            current += (x - current) * attackCoefficient;
        else if (x < current)
            current += (x - current) * releaseCoefficient;

        current = Flush::tiny (current);
        return current;
    }

    double sampleRate = 44100.0;
    double attackMs = 0.0;
    double releaseMs = 0.0;
    double attackCoefficient = 1.0;
    double releaseCoefficient = 1.0;
    double current = 0.0;
    double logConstant = Smoother::onePercentLeft;

private:
    void updateCoefficients()
    {
        attackCoefficient = glideCoefficient (attackMs, sampleRate, logConstant);
        releaseCoefficient = glideCoefficient (releaseMs, sampleRate, logConstant);
    }
};
