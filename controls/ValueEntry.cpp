/*
 * Takes a typed value from text to a parameter and hands the knobs and the slider their common
 * settings. The editor's visibility is the only record of an entry being open: setUp() leaves it
 * hidden, open() shows it, and commit() acts on it only while visible and hides it again.
 * Parameter values are converted between plain units and 0 to 1 through the range held by the
 * value tree.
 */
#include "ValueEntry.h"

#include "PanelStyle.h"

namespace ValueEntry
{
void setUp (juce::TextEditor& editor, juce::Component& owner, juce::TextEditor::Listener& listener)
{
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentWhite);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentWhite);
    editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    // Six digits parse with an alpha of 0, so the highlight would be invisible without
    // withAlpha().
    editor.setColour (juce::TextEditor::highlightColourId,
                      juce::Colour::fromString ("FFFFFF").withAlpha ((juce::uint8) 0x73));
    editor.setColour (juce::TextEditor::backgroundColourId, PanelStyle::plum());
    editor.setJustification (juce::Justification::centred);
    editor.setInputRestrictions (6, "-.0987654321");
    editor.setMultiLine (false, true);
    editor.setReadOnly (false);
    editor.setWantsKeyboardFocus (true);
    editor.setSelectAllWhenFocused (true);
    editor.setBounds (0, 0, 50, 50);

    // Adding the editor also shows it, so it has to be hidden afterwards to count as closed.
    owner.addAndMakeVisible (editor);
    editor.setVisible (false);
    editor.addListener (&listener);
}

void open (juce::TextEditor& editor, const juce::String& text)
{
    // Comes first because a hidden component cannot take the focus.
    editor.setVisible (true);
    editor.setText (text, false);
    editor.grabKeyboardFocus();

    // Selected even when the focus could not be taken yet (the host's window
    // holds it), so that typing replaces the value.
    editor.selectAll();
}

void commit (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID, juce::TextEditor& editor)
{
    // Return hides the entry, and hiding it takes its focus: the second
    // commit that follows has nothing left to do.
    if (! editor.isVisible())
        return;

    auto* parameter = treeState.getParameter (parameterID);
    const auto range = treeState.getParameterRange (parameterID);
    // Text without a number, such as a lone minus, reads as 0. On a linear range of 0 to 10, a
    // typed 12 becomes 1.0.
    const float typed = editor.getText().getFloatValue();
    parameter->setValueNotifyingHost (range.convertTo0to1 (typed));
    editor.setVisible (false);
}

void commitAfterFocusLoss (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID,
                           ValueEntryEditor& editor)
{
    // The flag is current here: the editor sets it before the base class handles the focus loss.
    if (editor.focusMovedByUser())
        commit (treeState, parameterID, editor);
}

double defaultValue (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID)
{
    const auto* parameter = treeState.getParameter (parameterID);
    const auto range = treeState.getParameterRange (parameterID);
    // The default is stored normalised: 0.5 on a linear range of -12 to 12 gives 0.
    return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue()));
}

void setUpSlider (juce::Slider& slider, juce::Slider::SliderStyle style, juce::AudioProcessorValueTreeState& treeState,
                  const juce::String& parameterID)
{
    slider.setSliderStyle (style);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setWantsKeyboardFocus (true);
    slider.setDoubleClickReturnValue (true, defaultValue (treeState, parameterID), juce::ModifierKeys::altModifier);
}

void doubleClick (juce::Slider& slider, juce::TextEditor& editor, const juce::MouseEvent& event,
                  juce::Rectangle<int> entryArea, const juce::String& text)
{
    if (! slider.isEnabled())
        return;

    if (entryArea.contains (event.getPosition()))
    {
        editor.setBounds (entryArea);
        open (editor, text);
    }
    else
    {
        // The qualified call bypasses virtual dispatch, so an override that forwards here is not
        // entered again.
        slider.juce::Slider::mouseDoubleClick (event);
    }
}

juce::CaretComponent* createWhiteCaret (juce::Component* keyFocusOwner)
{
    // The caller takes ownership of the caret.
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    return caret;
}
} // namespace ValueEntry
