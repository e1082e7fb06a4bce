#pragma once

#include "ValueEntryEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The typed value entry that the knobs and the slider share: a small text
// editor over the value, opened by a double-click and committed on Return, on
// a click elsewhere or when the user moves the focus away.
namespace ValueEntry
{
// Colours, justification, input restriction and focus behaviour of the
// editor; adds it to `owner` hidden, with `listener` registered.
void setUp (juce::TextEditor& editor, juce::Component& owner, juce::TextEditor::Listener& listener);

// Shows the editor with `text` (not notifying), and gives it the focus,
// which selects all of it.
void open (juce::TextEditor& editor, const juce::String& text);

// Reads the editor's text as a number in the parameter's plain units,
// gives the parameter its normalised value (clamped into the range) and
// hides the editor. Nothing happens when the editor is hidden.
void commit (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID, juce::TextEditor& editor);

// Commits the editor when the user moved the focus elsewhere; a focus that
// the window lost or regained on its own leaves the entry open.
void commitAfterFocusLoss (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID,
                           ValueEntryEditor& editor);

// The parameter's default in its own units: what a double-click restores.
double defaultValue (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);

// The slider settings the three controls share: the style, no text box,
// keyboard focus, and the parameter's default on double-click or Alt-click.
void setUpSlider (juce::Slider& slider, juce::Slider::SliderStyle style, juce::AudioProcessorValueTreeState& treeState,
                  const juce::String& parameterID);

// The shared double-click: nothing on a disabled control; inside `entryArea`
// the editor opens with `text`; elsewhere the slider's own double-click,
// which restores the default as one change gesture.
void doubleClick (juce::Slider& slider, juce::TextEditor& editor, const juce::MouseEvent& event,
                  juce::Rectangle<int> entryArea, const juce::String& text);

// A proportion along the control, mirrored when `inverted`.
inline double mirrored (double proportion, bool inverted)
{
    return inverted ? 1.0 - proportion : proportion;
}

// The caret of the editor: the framework's, in white.
juce::CaretComponent* createWhiteCaret (juce::Component* keyFocusOwner);
} // namespace ValueEntry
