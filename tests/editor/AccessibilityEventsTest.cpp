// What the panel tells assistive technology when values change without the
// user: a value set by the host or by automation (on the message thread or
// on another one) gives its control one value-changed notification; the
// meter's ticks give none.
//
// The framework sends a control's value-changed notification from the one
// place where it calls the control's value listeners (the slider's value
// listeners, the button's click listeners, the combo box's change
// listeners), right after them and only while the control has an
// accessibility handler; on Linux its native side is compiled empty, so the
// notifications are counted at those listeners, with the handler present.

#include "editor/HalvernEditorComponent.h"
#include "engine/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace
{
struct ValueNotifications : juce::Slider::Listener, juce::Button::Listener, juce::ComboBox::Listener
{
    void sliderValueChanged (juce::Slider* slider) override { ++count[slider]; }
    void buttonClicked (juce::Button* button) override { ++count[button]; }
    void comboBoxChanged (juce::ComboBox* box) override { ++count[box]; }

    std::map<juce::Component*, int> count;
};

class AccessibilityEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        panel = std::make_unique<HalvernEditorComponent> (processor);
        panel->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        panel->setVisible (true);
        ASSERT_NE (panel->getPeer(), nullptr);
        pump (100);

        // Every control of the panel's table that moves a parameter.
        for (const auto& row : PanelTable::controls)
            if (row.parameterId != nullptr)
                controls[row.parameterId] = &panel->child (row.key);
        for (const auto& [id, control] : controls)
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (control))
                slider->addListener (&notifications);
            else if (auto* button = dynamic_cast<juce::Button*> (control))
                button->addListener (&notifications);
            else if (auto* box = dynamic_cast<juce::ComboBox*> (control))
                box->addListener (&notifications);
        }
    }

    static void pump (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // The parameter's value away from where it is, inside its range.
    static float otherValue (const ParameterTable::Parameter& row, float current)
    {
        if (current + row.step * 2.0f <= row.end)
            return current + row.step * 2.0f;
        return current > row.start ? row.start : row.end;
    }

    juce::String counts() const
    {
        juce::String text;
        for (const auto& [id, control] : controls)
        {
            const auto found = notifications.count.find (control);
            text << id << " " << (found != notifications.count.end() ? found->second : 0) << "  ";
        }
        return text;
    }

    int total() const
    {
        int sum = 0;
        for (const auto& [control, n] : notifications.count)
            sum += n;
        return sum;
    }

    Template01AudioProcessor processor;
    ValueNotifications notifications;
    std::unique_ptr<HalvernEditorComponent> panel;
    std::map<juce::String, juce::Component*> controls;
};

TEST_F (AccessibilityEvents, AValueSetByTheHostNotifiesItsControlOnce)
{
    for (const bool fromAnotherThread : { false, true })
        for (const auto& row : ParameterTable::parameters)
        {
            const auto found = controls.find (row.id);
            ASSERT_NE (found, controls.end())
                << row.id
                << " has no control on the panel: a parameter was added: give it a control row in "
                   "editor/PanelTable.h";
            auto* control = found->second;
            ASSERT_NE (control->getAccessibilityHandler(), nullptr)
                << row.id << ": without a handler the framework sends no notification";
            auto* parameter = processor.parameterManager.treeState.getParameter (row.id);
            const float target = otherValue (row, parameter->convertFrom0to1 (parameter->getValue()));
            notifications.count.clear();

            // The host's or automation's change: the parameter set and its
            // listeners told, as the plug-in wrappers do.
            const auto set = [&] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (target)); };
            if (fromAnotherThread)
                std::thread (set).join();
            else
                set();
            pump (50);

            const auto what = juce::String (row.id) + (fromAnotherThread ? " set on another thread" : " set") +
                              "; notifications: " + counts();
            EXPECT_EQ (notifications.count[control], 1) << what;
            EXPECT_EQ (total(), 1) << "no other control notifies; " << what;
        }
}

TEST_F (AccessibilityEvents, MeterTicksNotifyNothing)
{
    auto* mix = processor.parameterManager.treeState.getParameter (ParameterIds::boost);
    mix->setValueNotifyingHost (1.0f); // the meter shows the added harmonics: all of them
    pump (50);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    notifications.count.clear();

    // Two seconds of a 60 Hz tone growing to -6 dBFS, a block per tick of the meter.
    juce::StringArray texts;
    for (int block = 0; block < 100; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (
                    channel, i,
                    (float) (0.005 * block *
                             std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * (block * 512 + i) / 48000.0)));
        processor.processBlock (buffer, midi);
        pump (20);
        texts.addIfNotAlreadyThere (panel->levelMeter.levelText());
    }
    processor.releaseResources();

    EXPECT_GT (texts.size(), 10) << "the meter moved: " << texts.joinIntoString (" | ");
    EXPECT_EQ (total(), 0) << "meter ticks notify nothing; notifications: " << counts();
}
} // namespace
