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

    float getNormalizedValue (int channel) override;

    void setSampleRate (double hz);

    std::array<AttackReleaseSmoother, 2> followers;
    std::array<std::atomic<double>, 2> levels;
};
