#pragma once

#include "ValueEntryLook.h"

// The settings that the round knob's and the half-ring knob's looks share,
// in their declaration order; each look adds its own after them.
class KnobLook : public ValueEntryLook
{
public:
    juce::Colour arcBackgroundColour = juce::Colours::lightgrey;
    juce::Colour arcValueColour = juce::Colours::darkgrey;
    int ringThickness = 10;
    juce::Font valueFont;
    int decimalPlaces = 1;
};
