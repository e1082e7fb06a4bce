#pragma once

#include "ControlAccessibility.h"
#include "KeySteps.h"
#include "ParameterControl.h"
#include "SliderKeys.h"
#include "ValueEntry.h"

// What the two knobs and the slider share: the binding to one parameter,
// the slider settings (style, no text box, keyboard focus, the parameter's
// default on double-click or Alt-click) and the typed value entry, which
// commits on Return and when the user moves the focus away; the keyboard
// (SliderKeys, with the control's `keys`) and the accessibility handler.
// `Owner` is the control: it declares its `look` and its `valueEditor` after
// the binding, calls setUp once both exist, and says how many decimals it
// shows (`shownDecimals`) and where its entry opens (`openValueEntry`).
template <typename Owner>
class ValueEntrySlider : public SliderParameterControl, public juce::TextEditor::Listener
{
public:
    using SliderParameterControl::ParameterControl;

    bool keyPressed (const juce::KeyPress& key) override
    {
        return SliderKeys::apply (*this, key, keys, ValueEntry::defaultValue (treeState, parameterID),
                                  [this] { owner().openValueEntry(); });
    }

    // The value as the panel shows it, with its unit: what a screen reader
    // reads out.
    juce::String valueText (double value)
    {
        return juce::String (value, owner().shownDecimals()) + getTextValueSuffix();
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return ControlAccessibility::forSlider (*this, [this] (double v) { return valueText (v); });
    }

    // Return commits and Escape closes the entry unchanged; either way the
    // keyboard goes on from the control.
    void textEditorReturnKeyPressed (juce::TextEditor&) override
    {
        ValueEntry::commit (treeState, parameterID, owner().valueEditor);
        grabKeyboardFocus();
    }

    void textEditorEscapeKeyPressed (juce::TextEditor&) override
    {
        owner().valueEditor.setVisible (false);
        grabKeyboardFocus();
    }

    void textEditorFocusLost (juce::TextEditor&) override
    {
        ValueEntry::commitAfterFocusLoss (treeState, parameterID, owner().valueEditor);
    }

    KeySteps keys;

protected:
    // Installs the owner's look, gives the slider `style` and the shared
    // settings, and sets up the value editor as a hidden child.
    void setUp (juce::Slider::SliderStyle style)
    {
        setLookAndFeel (&owner().look);
        ValueEntry::setUpSlider (*this, style, treeState, parameterID);
        ValueEntry::setUp (owner().valueEditor, *this, *this);
    }

    Owner& owner() { return static_cast<Owner&> (*this); }
};
