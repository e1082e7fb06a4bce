#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text editor of a typed value entry. It notes, when it loses the focus,
// whether the user moved the focus to another component (a click on it, the
// Tab key), which commits the entry, or whether the window around it lost
// or regained the X focus: an embedding host moves the X focus on its own
// and the framework then drops the focus or hands it to some other
// component without the user doing anything, and the entry must stay open
// for the digits still to come.
class ValueEntryEditor : public juce::TextEditor
{
public:
    bool focusMovedByUser() const { return movedByUser; }

    void focusLost (FocusChangeType cause) override
    {
        movedByUser = cause != focusChangedDirectly && getCurrentlyFocusedComponent() != nullptr;
        juce::TextEditor::focusLost (cause);
    }

private:
    bool movedByUser = false;
};
