#pragma once

#include "ValueEntrySlider.h"

// What the round knob and the half-ring knob share beyond the value entry:
// a double-click on the value (where the owner placed its editor) opens the
// entry with the value at the look's decimal places, elsewhere it restores
// the default; and the slider's own mapping between value and position,
// mirrored while the owner's `inverted` is set.
template <typename Owner>
class KnobControl : public ValueEntrySlider<Owner>
{
public:
    using ValueEntrySlider<Owner>::ValueEntrySlider;

    void mouseDoubleClick (const juce::MouseEvent& event) override
    {
        auto& knob = this->owner();
        ValueEntry::doubleClick (*this, knob.valueEditor, event, knob.valueEditor.getBounds(), entryText());
    }

    // Return on the focused knob: the entry where a double-click opens it.
    void openValueEntry() { ValueEntry::open (this->owner().valueEditor, entryText()); }

    int shownDecimals() { return this->owner().look.decimalPlaces; }

    double proportionOfLengthToValue (double proportion) override
    {
        return juce::Slider::proportionOfLengthToValue (ValueEntry::mirrored (proportion, this->owner().inverted));
    }

    double valueToProportionOfLength (double value) override
    {
        return ValueEntry::mirrored (juce::Slider::valueToProportionOfLength (value), this->owner().inverted);
    }

private:
    juce::String entryText() { return juce::String (this->getValue(), shownDecimals()); }
};
