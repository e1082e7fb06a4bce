/*
 * Turns a key press into a new slider value or a request to open the typed entry. apply() deals
 * with Return itself and asks target() about every other key; target() merely calculates, so the
 * slider is changed in one place. An empty result from target() becomes false, which leaves the
 * key unused.
 */
#include "SliderKeys.h"

namespace SliderKeys
{
namespace
{
// Shift is not tested here because target() uses it to pick the fine step.
bool usesCommandModifier (const juce::ModifierKeys& m)
{
    return m.isCtrlDown() || m.isAltDown() || m.isCommandDown();
}
} // namespace

std::optional<double> target (const juce::KeyPress& key, double value, juce::Range<double> range, const KeySteps& steps,
                              double defaultValue)
{
    const auto modifiers = key.getModifiers();
    if (usesCommandModifier (modifiers))
        return std::nullopt;

    const int code = key.getKeyCode();
    const double arrow = modifiers.isShiftDown() ? steps.fine : steps.step;
    // Steps stop at the ends of the range: within 0 to 10, 9.5 plus a step of 1 gives 10.
    const auto clamped = [&range] (double v) { return range.clipValue (v); };

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        return clamped (value + arrow);
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        return clamped (value - arrow);
    if (code == juce::KeyPress::pageUpKey)
        return clamped (value + steps.large);
    if (code == juce::KeyPress::pageDownKey)
        return clamped (value - steps.large);
    if (code == juce::KeyPress::homeKey)
        return range.getStart();
    if (code == juce::KeyPress::endKey)
        return range.getEnd();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return defaultValue;

    return std::nullopt;
}

bool apply (juce::Slider& slider, const juce::KeyPress& key, const KeySteps& steps, double defaultValue,
            const std::function<void()>& openEntry)
{
    if (! slider.isEnabled())
        return false;

    // The comparison includes modifiers, so Shift+Return does not match and goes on to target(),
    // which returns nothing for it.
    if (key == juce::KeyPress (juce::KeyPress::returnKey))
    {
        openEntry();
        return true;
    }

    const auto value = target (key, slider.getValue(), slider.getRange(), steps, defaultValue);
    if (! value.has_value())
        return false;

    // The drag notification is what the parameter attachment turns into the
    // host's begin and end of a change gesture.
    const juce::Slider::ScopedDragNotification gesture (slider);
    // Sent synchronously, so listeners hear the change before the gesture closes at the end of the
    // scope.
    slider.setValue (*value, juce::sendNotificationSync);
    return true;
}
} // namespace SliderKeys
