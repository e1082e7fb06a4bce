#pragma once

#include "ValueEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The part of a look that the knobs and the slider share: the value
// editor's caret, the framework's in white.
class ValueEntryLook : public juce::LookAndFeel_V4
{
public:
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override
    {
        return ValueEntry::createWhiteCaret (keyFocusOwner);
    }
};
