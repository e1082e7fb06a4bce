#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The typed value entry that the knobs and the slider share: a small text
// editor over the value, opened by a double-click and committed on Return or
// when it loses the focus.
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
// hides the editor.
void commit (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID, juce::TextEditor& editor);

// The parameter's default in its own units: what a double-click restores.
double defaultValue (juce::AudioProcessorValueTreeState& treeState, const juce::String& parameterID);

// The caret of the editor: the framework's, in white.
juce::CaretComponent* createWhiteCaret (juce::Component* keyFocusOwner);
} // namespace ValueEntry
