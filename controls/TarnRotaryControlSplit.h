#pragma once

#include "KnobControl.h"
#include "KnobLook.h"
#include "ValueEntryEditor.h"

// One half of a ring knob: two of these side by side (side 0 on the left,
// side 1 on the right) look like one round knob showing two parameters, each
// half filling from its bottom end up towards the top. Dragging, the typed
// value entry and the default on double-click are those of TarnRotaryControl.
// Declared like TarnRotaryControl on purpose: each control nests its own look and holds what the panel sets.
class TarnRotaryControlSplit : public KnobControl<TarnRotaryControlSplit>
{
public:
    // The knob settings of KnobLook, then the half's own.
    class TarnLookAndFeel : public KnobLook
    {
    public:
        ~TarnLookAndFeel() override = default;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

        int side = 0;
        juce::Point<double> textOffset;
    };

    TarnRotaryControlSplit (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);
    ~TarnRotaryControlSplit() override;

    void resized() override;

    TarnLookAndFeel look;
    ValueEntryEditor valueEditor;
    bool inverted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnRotaryControlSplit)
};
