#pragma once

#include "ControlAccessibility.h"
#include "ParameterControl.h"

// What the two switches share beyond the binding: Space or Return switches a
// focused switch (one change gesture, as a click), and assistive technology
// sees a toggle button that is checked while on.
class ToggleControl : public ToggleParameterControl
{
public:
    using ToggleParameterControl::ParameterControl;

    bool keyPressed (const juce::KeyPress& key) override
    {
        const bool switches =
            key == juce::KeyPress (juce::KeyPress::spaceKey) || key == juce::KeyPress (juce::KeyPress::returnKey);
        if (! switches || ! isEnabled())
            return false;

        triggerClick();
        return true;
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return ControlAccessibility::forToggle (*this);
    }
};
