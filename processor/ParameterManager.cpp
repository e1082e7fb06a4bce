#include "ParameterManager.h"

ParameterManager::ParameterManager (juce::AudioProcessor& processor, CallbackListener* listenerToUse)
    : treeState (processor, nullptr)
    , listener (listenerToUse)
{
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

    treeState.addParameterListener (parameterID, this);

    // Registration happens during construction, before any other thread can
    // report a change, so the list is written without the lock.
    changedParameterIds.add (parameterID);
    ++registeredCount;
    changedParameterIds.ensureStorageAllocated (registeredCount);
}

void ParameterManager::setPlainValue (const juce::String& parameterID, float plainValue)
{
    auto* parameter = treeState.getParameter (parameterID);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void ParameterManager::parameterChanged (const juce::String& parameterID, float)
{
    const juce::ScopedLock lock (changeLock);

    if (! changedParameterIds.contains (parameterID))
        changedParameterIds.add (parameterID);
}

void ParameterManager::update()
{
    const juce::ScopedTryLock lock (changeLock);

    if (! lock.isLocked())
        return;

    const int count = changedParameterIds.size();

    for (int i = 0; i < count; ++i)
        listener->onParameterChanged (changedParameterIds[i]);

    // Empty without giving the storage back: update() runs on the audio
    // thread, which must not free memory. The list never holds more than the
    // registered IDs, so it never grows past what addNew reserved.
    changedParameterIds.clearQuick();
}
