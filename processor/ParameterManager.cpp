/*
 * Registers parameters into parallel lists that share one index, then carries changes from the
 * tree to the listener. A change reaches recordChange() through the parameter's recorder and is
 * queued there under the spin lock. update() empties the queue into its own list and calls the
 * listener once the lock is released. That list has no lock of its own, so update() must not run
 * on two threads at once.
 */
#include "ParameterManager.h"

ParameterManager::ParameterManager (juce::AudioProcessor& processor, CallbackListener* listenerToUse)
    : treeState (processor, nullptr)
    , listener (listenerToUse)
{
}

ParameterManager::~ParameterManager()
{
    // The tree outlives the recorders by a moment: it must not call them.
    for (int i = 0; i < registeredIds.size(); ++i)
        treeState.removeParameterListener (registeredIds[i], recorders[(size_t) i].get());
}

juce::String ParameterManager::defaultValueToText (float value)
{
    return juce::String (value);
}

float ParameterManager::defaultTextToValue (const juce::String& text)
{
    return text.getFloatValue();
}

void ParameterManager::addNew (juce::String parameterID, juce::String name, juce::String label,
                               juce::NormalisableRange<float> range, float defaultValue, ValueToText valueToText,
                               TextToValue textToValue, Presentation presentation)
{
    // The string lambda below calls this function unchecked, and calling an empty std::function
    // throws, so the default has to be in place first.
    if (! valueToText)
        valueToText = defaultValueToText;

    if (! textToValue)
        textToValue = defaultTextToValue;

    using Parameter = juce::AudioProcessorValueTreeState::Parameter;
    using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

    treeState.createAndAddParameter (std::make_unique<Parameter> (
        juce::ParameterID{ parameterID }, name, range, defaultValue,
        Attributes()
            .withLabel (label)
            .withStringFromValueFunction ([toText = std::move (valueToText)] (float v, int) { return toText (v); })
            .withValueFromStringFunction (std::move (textToValue))
            .withDiscrete (presentation != Presentation::continuous)
            .withBoolean (presentation == Presentation::toggle)));

    // Registration happens during construction, before any other thread can
    // report a change, so the lists are written without the lock. Every
    // parameter starts changed, so that the first update delivers them all
    // in registration order.
    const int index = registeredIds.size();
    registeredIds.add (parameterID);
    // The tree only knows this ID once the parameter has been created above. The pointer leads to
    // the tree's own atomic, so update() can read the newest value without a lookup.
    values.push_back (treeState.getRawParameterValue (parameterID));
    recorders.push_back (std::make_unique<ChangeRecorder> (*this, index));
    treeState.addParameterListener (parameterID, recorders.back().get());

    changedOrder.push_back (index);
    isChanged.push_back (1);
    delivering.resize ((size_t) index + 1);
    numChanged = index + 1;
}

void ParameterManager::setPlainValue (const juce::String& parameterID, float plainValue)
{
    auto* parameter = treeState.getParameter (parameterID);
    jassert (parameter != nullptr);
    // The host works with normalised values: in a linear range from 0 to 10, a plain 5 is passed
    // on as 0.5.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void ParameterManager::parameterChanged (const juce::String& parameterID, float)
{
    // An ID that was never registered gives -1 and is ignored.
    const int index = registeredIds.indexOf (parameterID);
    if (index >= 0)
        recordChange (index);
}

void ParameterManager::recordChange (int index)
{
    const juce::SpinLock::ScopedLockType lock (changeLock);

    // A parameter already queued keeps its first place: changes to 2, 0, 2 leave the queue at 2, 0
    // with a count of 2. As no index is queued twice, the count cannot exceed the number of
    // parameters and the write below stays inside the vector.
    if (isChanged[(size_t) index] != 0)
        return;

    isChanged[(size_t) index] = 1;
    const int n = numChanged.load (std::memory_order_relaxed);
    changedOrder[(size_t) n] = index;
    numChanged.store (n + 1, std::memory_order_release);
}

void ParameterManager::update()
{
    if (numChanged.load (std::memory_order_acquire) == 0)
        return;

    int count = 0;
    {
        const juce::SpinLock::ScopedTryLockType lock (changeLock);

        // A writer holds the lock. The count and marks stay as they are, so a later update
        // delivers these changes.
        if (! lock.isLocked())
            return;

        count = numChanged.load (std::memory_order_relaxed);
        for (int k = 0; k < count; ++k)
        {
            const int index = changedOrder[(size_t) k];
            delivering[(size_t) k] = index;
            // Cleared before the value is read below, so a change arriving during delivery is
            // queued again; at worst the same value is delivered twice.
            isChanged[(size_t) index] = 0;
        }
        numChanged.store (0, std::memory_order_relaxed);
    }

    // Outside the lock: a change recorded meanwhile waits for the next
    // update, and the value read here is already the newest.
    for (int k = 0; k < count; ++k)
    {
        const int index = delivering[(size_t) k];
        listener->onParameterChanged (index, values[(size_t) index]->load());
    }
}
