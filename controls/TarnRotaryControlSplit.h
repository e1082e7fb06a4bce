#pragma once

#include "ValueEntryEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// One half of a ring knob: two of these side by side (side 0 on the left,
// side 1 on the right) look like one round knob showing two parameters, each
// half filling from its bottom end up towards the top. Dragging, the typed
// value entry and the default on double-click are those of TarnRotaryControl.
class TarnRotaryControlSplit : public juce::Slider, public juce::TextEditor::Listener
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
        int side = 0;
        juce::Point<double> textOffset;
    };

    TarnRotaryControlSplit (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);
    ~TarnRotaryControlSplit() override;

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnRotaryControlSplit)
};
