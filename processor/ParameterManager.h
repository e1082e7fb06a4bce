#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Owns the parameter tree and hands parameter changes from any thread to the
// audio thread. A change only records the parameter's ID; update(), called at
// the start of every block, delivers each recorded ID once, in order of first
// change, and the listener reads the current value itself.
class ParameterManager : public juce::AudioProcessorValueTreeState::Listener
{
public:
    class CallbackListener
    {
    public:
        virtual ~CallbackListener() = default;
        virtual void onParameterChanged (juce::String parameterID) = 0;
    };

    // How hosts show a parameter: a continuous control, a choice among the
    // steps of its range, or a two-state switch. The values, their range and
    // their normalised form are the same in each.
    enum class Presentation
    {
        continuous,
        steps,
        toggle
    };

    using ValueToText = std::function<juce::String (float)>;
    using TextToValue = std::function<float (const juce::String&)>;

    ParameterManager (juce::AudioProcessor& processor, CallbackListener* listenerToUse);
    ~ParameterManager() override = default;

    // Registers one float parameter of the tree. Empty conversions are
    // replaced by defaultValueToText / defaultTextToValue. Must be called
    // before the tree's state is assigned.
    void addNew (juce::String parameterID, juce::String name, juce::String label, juce::NormalisableRange<float> range,
                 float defaultValue, ValueToText valueToText, TextToValue textToValue,
                 Presentation presentation = Presentation::continuous);

    // Sets a registered parameter from its plain value the way a host's
    // automation does: the host and every listener are told.
    void setPlainValue (const juce::String& parameterID, float plainValue);

    // Delivers the recorded changes; never waits for the change lock.
    void update();

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The plain number text of a value: general format, at most six
    // significant digits, no unit.
    static juce::String defaultValueToText (float value);

    // The number at the start of the text; 0 when it does not start with one.
    static float defaultTextToValue (const juce::String& text);

    juce::AudioProcessorValueTreeState treeState;

private:
    juce::StringArray changedParameterIds;
    juce::CriticalSection changeLock;
    CallbackListener* listener = nullptr;

    // update() itself never allocates: the list keeps room for every registered
    // ID, so appends on any thread and the drain on the audio thread reuse it.
    int registeredCount = 0;

    friend class ParameterManagerTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterManager)
};
