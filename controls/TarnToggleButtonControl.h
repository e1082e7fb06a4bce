#pragma once

#include "ToggleControl.h"

// A labelled on/off switch: a light plate with its text and a small dot that
// lights up when on. Hover and press change nothing on screen.
class TarnToggleButtonControl : public ToggleControl
{
public:
    class TarnLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ~TarnLookAndFeel() override = default;

        void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;

        juce::Font font;
    };

    TarnToggleButtonControl (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);
    ~TarnToggleButtonControl() override;

    TarnLookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnToggleButtonControl)
};
