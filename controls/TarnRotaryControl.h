#pragma once

#include "KnobControl.h"
#include "KnobLook.h"
#include "ValueEntryEditor.h"

// A round knob bound to one parameter: a 270° track with the value sector
// filled in, a dark disc in the middle leaving a ring, and the value text in
// the middle. Vertical drags change the value; a double-click on the value
// opens a text editor for typing one; a double-click elsewhere, or an
// Alt-click, returns the parameter to its default.
class TarnRotaryControl : public KnobControl<TarnRotaryControl>
{
public:
    // The knob settings of KnobLook, then the round knob's own.
    class TarnLookAndFeel : public KnobLook
    {
    public:
        ~TarnLookAndFeel() override = default;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

        bool drawReversed = false;
        bool bipolar = false;
        float valueTextAlpha = 1.0f;
    };

    TarnRotaryControl (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);
    ~TarnRotaryControl() override;

    void resized() override;

    TarnLookAndFeel look;
    ValueEntryEditor valueEditor;
    bool inverted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnRotaryControl)
};
