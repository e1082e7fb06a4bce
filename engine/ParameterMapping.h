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

// Writes the settings for the parameter's current plain value.
Result apply (const char* parameterID, double value, const Targets& targets);
} // namespace ParameterMapping
