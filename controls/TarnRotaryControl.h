#pragma once

#include "ValueEntryEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A round knob bound to one parameter: a 270° track with the value sector
// filled in, a dark disc in the middle leaving a ring, and the value text in
// the middle. Vertical drags change the value; a double-click on the value
// opens a text editor for typing one; a double-click elsewhere, or an
// Alt-click, returns the parameter to its default.
class TarnRotaryControl : public juce::Slider, public juce::TextEditor::Listener
{
public:
    class TarnLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ~TarnLookAndFeel() override = default;

        juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

        juce::Colour arcBackgroundColour = juce::Colours::lightgrey;
        juce::Colour arcValueColour = juce::Colours::darkgrey;
        int ringThickness = 10;
        juce::Font valueFont;
        int decimalPlaces = 1;
        bool drawReversed = false;
        bool bipolar = false;
        float valueTextAlpha = 1.0f;
    };

    TarnRotaryControl (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);
    ~TarnRotaryControl() override;

    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void resized() override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    juce::AudioProcessorValueTreeState& treeState;
    juce::String parameterID;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
    TarnLookAndFeel look;
    ValueEntryEditor valueEditor;
    bool inverted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnRotaryControl)
};
