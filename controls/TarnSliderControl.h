#pragma once

#include "ValueEntryEditor.h"
#include "ValueEntryLook.h"
#include "ValueEntrySlider.h"

// The vertical gain slider: a thick line from the middle of its height to
// the thumb, a rounded thumb across its width with the value (one decimal)
// inside. Dragging is relative; a double-click on the thumb opens the typed
// value entry over it, elsewhere (or an Alt-click) restores the default.
// Declared like the two knobs on purpose: each control nests its own look and holds what the panel sets.
class TarnSliderControl : public ValueEntrySlider<TarnSliderControl>
{
public:
    class TarnLookAndFeel : public ValueEntryLook
    {
    public:
        ~TarnLookAndFeel() override = default;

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

    // Return on the focused slider: the entry over the thumb.
    void openValueEntry();
    static int shownDecimals() { return 1; }

    TarnLookAndFeel look;
    ValueEntryEditor valueEditor;

private:
    int thumbCentreY();
    juce::Rectangle<int> entryArea();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnSliderControl)
};
