#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Owns the parameter tree and hands parameter changes from any thread to the
// audio thread. A change only records the parameter's index (its place in
// registration order); update(), called at the start of every block,
// delivers each recorded parameter once, in order of first change, with its
// value as the tree holds it then. Neither side looks anything up by name.
class ParameterManager : public juce::AudioProcessorValueTreeState::Listener
{
public:
    class CallbackListener
    {
    public:
        virtual ~CallbackListener() = default;
        // The parameter registered at `index` (from 0) changed; `value` is
        // its current plain value.
        virtual void onParameterChanged (int index, float value) = 0;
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
    ~ParameterManager() override;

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

    // Records a change of the parameter with that ID (the tree's own calls
    // go to a recorder per parameter that knows its index instead).
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The ID of the parameter registered at `index`.
    const juce::String& parameterID (int index) const { return registeredIds.getReference (index); }

    // The plain number text of a value: general format, at most six
    // significant digits, no unit.
    static juce::String defaultValueToText (float value);

    // The number at the start of the text; 0 when it does not start with one.
    static float defaultTextToValue (const juce::String& text);

    juce::AudioProcessorValueTreeState treeState;

private:
    // The tree's listener for one parameter: records its index.
    struct ChangeRecorder : juce::AudioProcessorValueTreeState::Listener
    {
        ChangeRecorder (ParameterManager& m, int i)
            : manager (m)
            , index (i)
        {
        }
        void parameterChanged (const juce::String&, float) override { manager.recordChange (index); }
        ParameterManager& manager;
        const int index;
    };

    void recordChange (int index);

    // Per registered parameter, in registration order (written only while
    // registering, during construction): its ID, its value in the tree, its
    // recorder.
    juce::StringArray registeredIds;
    std::vector<std::atomic<float>*> values;
    std::vector<std::unique_ptr<ChangeRecorder>> recorders;

    // The recorded changes, under changeLock: the indices in order of first
    // change and a mark per parameter. numChanged is also read without the
    // lock, so that a block with no change does not touch the lock.
    // Registration reserves room for every parameter: no append allocates.
    std::vector<int> changedOrder;
    std::vector<char> isChanged;
    std::atomic<int> numChanged{ 0 };
    // A spin lock: held for a few stores on either side, cheaper than a
    // mutex for the writers; the audio thread only ever tries it.
    juce::SpinLock changeLock;

    // The audio thread's copy of the changes it delivers, outside the lock.
    std::vector<int> delivering;

    CallbackListener* listener = nullptr;

    friend class ParameterManagerTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterManager)
};
