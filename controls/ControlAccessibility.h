#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// What assistive technology (UI Automation on Windows, the accessibility API
// on macOS) reads from the panel's controls. Each control's title is its
// parameter's name (the component's title), its help the component's help
// text, and its value the text the panel shows with its unit. Every change
// through a handler goes through the parameter attachment as one change
// gesture, as a mouse change does.
namespace ControlAccessibility
{
// A knob or slider: role slider, its range and step, `valueText` for a value.
std::unique_ptr<juce::AccessibilityHandler> forSlider (juce::Slider& slider,
                                                       std::function<juce::String (double)> valueText);

// An on/off switch: role toggle button, checked while on, value "on" / "off";
// press and toggle switch it.
std::unique_ptr<juce::AccessibilityHandler> forToggle (juce::Button& button);

// A list of values: role combo box, the chosen item's text as value, the item
// index as a ranged value (so increment and decrement step through the
// items); press and show-menu open the list.
std::unique_ptr<juce::AccessibilityHandler> forChoice (juce::ComboBox& box);
} // namespace ControlAccessibility
