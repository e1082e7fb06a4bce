#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The editor's scale factor as stored in the plug-in state. A restored state
// may carry anything there, so the value is read defensively: absent, NaN or
// non-numeric gives 1.0, and any number is clamped into 1 … 3.
namespace EditorScale
{
inline constexpr const char* propertyName = "scale_fac_id";
inline constexpr double minimum = 1.0;
inline constexpr double maximum = 3.0;

double read (const juce::ValueTree& state);

// A restored state without a scale (a factory preset: sound settings only)
// takes over the scale in effect, so loading it keeps the editor's size; a
// state that carries one (a saved session) brings its own back.
void keepWhenAbsent (const juce::ValueTree& current, juce::ValueTree& restored);
} // namespace EditorScale
