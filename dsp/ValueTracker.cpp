/*
 * Keeps the audio and reading sides apart: getNormalizedValue() loads only the atomic levels, so a
 * new sample rate, which goes to the followers, leaves the published levels unchanged.
 */
#include "ValueTracker.h"

ValueTracker::ValueTracker()
    : followers{ AttackReleaseSmoother (0.0, releaseMs), AttackReleaseSmoother (0.0, releaseMs) }
{
    levels[0].store (0.0);
    levels[1].store (0.0);
}

float ValueTracker::getNormalizedValue (int channel)
{
    if (channel == 0 || channel == 1)
        return static_cast<float> (levels[static_cast<size_t> (channel)].load (std::memory_order_seq_cst));

    return 0.0f;
}

void ValueTracker::setSampleRate (double hz)
{
    for (auto& f : followers)
        f.setSampleRate (hz);
}
