#pragma once

#include "dsp/BassEnhancer.h"

// What each parameter's value does to the processing settings: the one place
// where a parameter reaches the signal chain. Runs on the audio thread (from
// the signal chain's setParameter), so it allocates nothing.
namespace ParameterMapping
{
// The settings a parameter can write.
struct Targets
{
    double& inputGain;
    double& outputGain;
    BassEnhancer& bassEnhancer;
};

enum class Result
{
    applied,
    latencyMayChange, // applied; the delay the plug-in reports may differ now
    unknown           // no mapping for this ID; nothing changed
};

// Coefficient work that changes leave for finish(): the filters a
// frequency or a tone change moves. A block's changes then compute each
// filter once, from the final values, whatever their number and order.
struct Pending
{
    bool bandFrequency = false; // the band low-pass and high-pass at `frequency`
    bool toneFrequency = false; // the tone low-pass at toneFrequencyFactor * frequency
};

// The targets of a change whose filter coefficients wait for finish().
struct Deferred : Targets
{
    Pending& pending;
};

// Writes the settings for the parameter's current plain value, the filters'
// coefficients included.
Result apply (const char* parameterID, double value, const Targets& targets);

// The same for the parameter in row `index` of ParameterTable, without a
// look-up by name; the filters it moves are only marked in `pending`.
Result apply (int index, double value, const Deferred& targets);

// Computes the filters marked in `pending` from the settings as they are
// now, and clears the marks. The same operations on the same values as an
// immediate apply() of the last change to each, so the same bits.
void finish (const Targets& targets, Pending& pending);
} // namespace ParameterMapping
