#pragma once

#include "AttackReleaseSmoother.h"
#include "editor/TarnMeterControl.h"

#include <array>
#include <atomic>

// Turns the per-sample meter values of the audio thread into two levels with
// meter ballistics (instant attack, 5 s release) that the editor's meter
// reads from the message thread.
class ValueTracker : public TarnMeterControl::ValueSetter
{
public:
    static constexpr double releaseMs = 5000.0;

    ValueTracker();

    void process (double left, double right) noexcept
    {
        levels[0].store (followers[0].process (left), std::memory_order_seq_cst);
        levels[1].store (followers[1].process (right), std::memory_order_seq_cst);
    }

    // The same as process() on every pair of meter values of an interleaved
    // block (left, right, ...). The followers step through every pair; the
    // levels are published once, after the last one: a reader sees the same
    // level as after the per-pair calls, with two atomic stores per block
    // instead of two per sample.
    void processBlock (const double* meterPairs, int numPairs) noexcept
    {
        if (numPairs <= 0)
            return;

        AttackReleaseSmoother leftFollower = followers[0], rightFollower = followers[1];
        for (int i = 0; i < numPairs; ++i)
        {
            leftFollower.process (meterPairs[2 * i]);
            rightFollower.process (meterPairs[2 * i + 1]);
        }
        followers[0].current = leftFollower.current;
        followers[1].current = rightFollower.current;

        levels[0].store (leftFollower.current, std::memory_order_seq_cst);
        levels[1].store (rightFollower.current, std::memory_order_seq_cst);
    }

    float getNormalizedValue (int channel) override;

    void setSampleRate (double hz);

    std::array<AttackReleaseSmoother, 2> followers;
    std::array<std::atomic<double>, 2> levels;
};
