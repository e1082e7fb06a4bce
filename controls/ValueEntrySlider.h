#pragma once

#include "ParameterControl.h"
#include "ValueEntry.h"

// What the two knobs and the slider share: the binding to one parameter,
// the slider settings (style, no text box, keyboard focus, the parameter's
// default on double-click or Alt-click) and the typed value entry, which
// commits on Return and when the user moves the focus away. `Owner` is the
// control: it declares its `look` and its `valueEditor` after the binding
// and calls setUp once both exist.
template <typename Owner>
class ValueEntrySlider : public SliderParameterControl, public juce::TextEditor::Listener
{
public:
    using SliderParameterControl::ParameterControl;

    void textEditorReturnKeyPressed (juce::TextEditor&) override
    {
        ValueEntry::commit (treeState, parameterID, owner().valueEditor);
    }

    void textEditorFocusLost (juce::TextEditor&) override
    {
        ValueEntry::commitAfterFocusLoss (treeState, parameterID, owner().valueEditor);
    }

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
