#pragma once

#include "KeySteps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// The keys of a knob or slider with the keyboard focus. Keys it does not use
// (Ctrl, Alt or Cmd combinations, letters, Tab) are left for the host and
// for the focus traversal.
namespace SliderKeys
{
// Where `key` moves a value inside `range`: arrows by a step (Shift: a fine
// step), Page Up / Page Down by a large step, Home / End to the range's ends,
// Delete / Backspace to `defaultValue`. Nothing for any other key.
std::optional<double> target (const juce::KeyPress& key, double value, juce::Range<double> range, const KeySteps& steps,
                              double defaultValue);

// Applies `key` to an enabled slider: a value change as one change gesture
// (so a host records it as one automation step and one undo step), or Return
// opening the typed value entry. True when the key was used.
bool apply (juce::Slider& slider, const juce::KeyPress& key, const KeySteps& steps, double defaultValue,
            const std::function<void()>& openEntry);
} // namespace SliderKeys
