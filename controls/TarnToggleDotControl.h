#pragma once

#include "ToggleControl.h"

// An on/off dot at the right edge of its area; the whole area is clickable
// and the label, if any, is part of the artwork behind it.
// Declared like TarnToggleButtonControl on purpose: each control nests its own look, installed on it alone.
class TarnToggleDotControl : public ToggleControl
{
public:
    class TarnLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ~TarnLookAndFeel() override = default;

        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
    };

    TarnToggleDotControl (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);
    ~TarnToggleDotControl() override;

    TarnLookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnToggleDotControl)
};
