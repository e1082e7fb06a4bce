/*
 * Builds the handlers through which assistive technology reads and operates sliders, toggle
 * buttons and combo boxes. Each factory function joins a role to a value interface, which the
 * handler then owns. The value objects hold a reference to their control and read it on each call,
 * so nothing is cached and the control must outlive its handler. Slider and combo box values are
 * written through the control's own setter with synchronous notification, so listeners hear of
 * them. A toggle's value is read-only, and its changes arrive as actions instead.
 */
#include "ControlAccessibility.h"

namespace ControlAccessibility
{
namespace
{
class SliderValue : public juce::AccessibilityValueInterface
{
public:
    SliderValue (juce::Slider& s, std::function<juce::String (double)> text)
        : slider (s)
        , valueText (std::move (text))
    {
    }

    bool isReadOnly() const override { return ! slider.isEnabled(); }
    double getCurrentValue() const override { return slider.getValue(); }
    juce::String getCurrentValueAsString() const override { return valueText (slider.getValue()); }

    void setValue (double newValue) override
    {
        // Checked here as well as in isReadOnly, so a disabled slider stays put even if a client
        // tries to write.
        if (! slider.isEnabled())
            return;

        // Sends drag start now and drag end when it leaves scope, so the change below falls inside
        // one gesture. The synchronous notification matters: listeners must run before the drag
        // ends.
        const juce::Slider::ScopedDragNotification gesture (slider);
        // Out-of-range requests land on the nearest end: 120 on a 0 to 100 slider sets 100.
        slider.setValue (slider.getRange().clipValue (newValue), juce::sendNotificationSync);
    }

    void setValueAsString (const juce::String& text) override { setValue (slider.getValueFromText (text)); }

    AccessibleValueRange getRange() const override
    {
        return { { slider.getMinimum(), slider.getMaximum() }, slider.getInterval() };
    }

private:
    juce::Slider& slider;
    std::function<juce::String (double)> valueText;
};

class ToggleValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit ToggleValue (juce::Button& b)
        : button (b)
    {
    }

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return button.getToggleState() ? "on" : "off"; }
    // Deliberately empty, matching isReadOnly; ToggleHandler's actions switch the button.
    void setValueAsString (const juce::String&) override {}

private:
    juce::Button& button;
};

class ToggleHandler : public juce::AccessibilityHandler
{
public:
    explicit ToggleHandler (juce::Button& b)
        : juce::AccessibilityHandler (b, juce::AccessibilityRole::toggleButton, actionsFor (b),
                                      { std::make_unique<ToggleValue> (b) })
        , button (b)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Marked checkable in both states, so that off reads as unchecked rather than as a plain
        // button.
        auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

private:
    // Static because it runs while the base class is being constructed, before the button member
    // is set.
    static juce::AccessibilityActions actionsFor (juce::Button& b)
    {
        // Both actions share this click. triggerClick posts the click as a message, so the toggle
        // state changes after the action returns.
        const auto click = [&b]
        {
            if (b.isEnabled())
                b.triggerClick();
        };
        return juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::press, click)
            .addAction (juce::AccessibilityActionType::toggle, click);
    }

    juce::Button& button;
};

// The numeric value is the zero-based item index, not the item's ID; the text value is the item's
// label.
class ChoiceValue : public juce::AccessibilityValueInterface
{
public:
    explicit ChoiceValue (juce::ComboBox& b)
        : box (b)
    {
    }

    bool isReadOnly() const override { return ! box.isEnabled(); }
    double getCurrentValue() const override { return box.getSelectedItemIndex(); }
    juce::String getCurrentValueAsString() const override { return box.getText(); }

    // The attachment turns the selection into one change gesture.
    void setValue (double newValue) override
    {
        // Rounds, then clamps to the list: with four items, 2.6 and 7 both select index 3.
        if (box.isEnabled())
            box.setSelectedItemIndex (juce::jlimit (0, box.getNumItems() - 1, juce::roundToInt (newValue)),
                                      juce::sendNotificationSync);
    }

    void setValueAsString (const juce::String& text) override
    {
        // Matches whole labels, ignoring case and surrounding spaces. Text that matches no item
        // leaves the selection alone.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i).equalsIgnoreCase (text.trim()))
                setValue (i);
    }

    AccessibleValueRange getRange() const override
    {
        // Three items give 0 to 2. The lower limit of 1 keeps the range from being empty or
        // reversed when the list has one item or none.
        return { { 0.0, (double) juce::jmax (1, box.getNumItems() - 1) }, 1.0 };
    }

private:
    juce::ComboBox& box;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> forSlider (juce::Slider& slider,
                                                       std::function<juce::String (double)> valueText)
{
    // No actions are passed, since a slider is changed through its value interface.
    return std::make_unique<juce::AccessibilityHandler> (
        slider, juce::AccessibilityRole::slider, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{ std::make_unique<SliderValue> (slider, std::move (valueText)) });
}

std::unique_ptr<juce::AccessibilityHandler> forToggle (juce::Button& button)
{
    return std::make_unique<ToggleHandler> (button);
}

std::unique_ptr<juce::AccessibilityHandler> forChoice (juce::ComboBox& box)
{
    // Captures the box by reference and checks that it is enabled when the action runs, not when
    // the handler is built.
    const auto open = [&box]
    {
        if (box.isEnabled())
            box.showPopup();
    };
    return std::make_unique<juce::AccessibilityHandler> (
        box, juce::AccessibilityRole::comboBox,
        juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::press, open)
            .addAction (juce::AccessibilityActionType::showMenu, open),
        juce::AccessibilityHandler::Interfaces{ std::make_unique<ChoiceValue> (box) });
}
} // namespace ControlAccessibility
