#pragma once

#include "ControlAccessibility.h"
#include "ParameterControl.h"

// The drop-down list of a stepped parameter whose value is the index of the
// chosen item: a light plate with the item's text and a small downward
// triangle, and a popup in the same palette with centred, unticked items.
// Declared like the toggles on purpose: each control nests its own look, installed on it alone.
class TarnComboBoxControl : public ComboBoxParameterControl
{
public:
    class TarnLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ~TarnLookAndFeel() override = default;

        void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
        void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;
        juce::Font getPopupMenuFont() override;
        void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox& box) override;
        juce::Font getComboBoxFont (juce::ComboBox& box) override;
        void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

        // The arrow's three corners for a box of this size.
        static juce::Path arrow (int width, int height);

        juce::Font font;
    };

    TarnComboBoxControl (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);
    ~TarnComboBoxControl() override;

    // The framework's keys step through the items (arrows) and open the list
    // (Return); Space opens it too.
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    TarnLookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnComboBoxControl)
};
