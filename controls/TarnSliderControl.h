#pragma once

#include "ValueEntryEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The vertical gain slider: a thick line from the middle of its height to
// the thumb, a rounded thumb across its width with the value (one decimal)
// inside. Dragging is relative; a double-click on the thumb opens the typed
// value entry over it, elsewhere (or an Alt-click) restores the default.
class TarnSliderControl : public juce::Slider, public juce::TextEditor::Listener
{
public:
    class TarnLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ~TarnLookAndFeel() override = default;

        juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;

        int getSliderThumbRadius (juce::Slider& slider) override;

        // The thumb's rectangle for a slider `width` wide with its centre at
        // (centreX, centreY): the full-width band of thumbSize, 1 in from
        // every side.
        juce::Rectangle<int> thumbArea (int centreX, int centreY, int width) const;

        juce::Colour valueLineColour = juce::Colours::lightgrey;
        juce::Colour thumbColour = juce::Colours::darkgrey;
        juce::Font valueFont;
        int valueLineThickness = 20;
        int thumbSize = 15;
    };

    TarnSliderControl (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);
    ~TarnSliderControl() override;

    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void resized() override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    juce::AudioProcessorValueTreeState& treeState;
    juce::String parameterID;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
    TarnLookAndFeel look;
    ValueEntryEditor valueEditor;

private:
    int thumbCentreY();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnSliderControl)
};
