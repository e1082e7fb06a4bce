#pragma once

#include "ParameterManager.h"
#include "engine/ParameterTable.h"

#include <juce_core/juce_core.h>

// Value texts of the on/off and slope parameters, shown to the host and
// entered by the user. The number parameters use ParameterManager's defaults.
namespace ParameterTexts
{
// "off" below 0.5, otherwise "on".
juce::String onOffToText (float value);

// 0 only for the exact text "off"; any other text switches on.
float textToOnOff (const juce::String& text);

// "6db", "12db", "24db" or "48db", with the thresholds 0.5, 1.5 and 2.5.
juce::String slopeToText (float value);

// Exact matches of "6db", "12db", "24db"; any other text selects 3.
float textToSlope (const juce::String& text);

// The conversions a parameter of this kind registers with; empty for numbers,
// so that ParameterManager substitutes its defaults.
ParameterManager::ValueToText valueToText (ParameterTable::TextKind kind);
ParameterManager::TextToValue textToValue (ParameterTable::TextKind kind);

// How hosts show a parameter of this kind: on/off as a switch, the slopes as
// their four steps, numbers as continuous controls.
ParameterManager::Presentation presentation (ParameterTable::TextKind kind);
} // namespace ParameterTexts
