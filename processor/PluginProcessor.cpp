/*
 * Connects the host's calls to the signal chain and the parameter manager. A buffer is narrowed to
 * one or two channel pointers by chainChannels() and handed to the chain together with a callback,
 * deliverParameterChanges(), through which waiting parameter changes reach onParameterChanged()
 * and from there the chain's own setters. The constructor has to register the parameters before it
 * assigns the state tree. Latency is read back from the chain after a prepare and after a
 * parameter change that may move it.
 */
#include "PluginProcessor.h"

#include "ParameterTexts.h"
#include "engine/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

Template01AudioProcessor::Template01AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameterManager (*this, this)
    , stateTreeType (ParameterTable::stateTreeType)
{
    registerParameters();

    // Assigned last: the tree creates one "PARAM" child per registered
    // parameter and writes its default value.
    parameterManager.treeState.state = juce::ValueTree (juce::Identifier (stateTreeType));

    // Built from the state tree, so it has to come after the assignment above. In the other
    // formats the pointer stays null.
    if (wrapperType == wrapperType_LV2)
        lv2StateRestoreWatch =
            std::make_unique<StateRestoreWatch> (parameterManager.treeState.state, [this] { reportValuesToLv2Host(); });
}

void Template01AudioProcessor::reportValuesToLv2Host()
{
    // The test sits here because prepareToPlay() calls this in every format.
    if (wrapperType != wrapperType_LV2)
        return;

    // The wrapper reads the value to send when it sends it, after the tree
    // has set every parameter from a restored state.
    for (auto* parameter : getParameters())
        sendParamChangeMessageToListeners (parameter->getParameterIndex(), parameter->getValue());
}

Template01AudioProcessor::~Template01AudioProcessor() = default;

void Template01AudioProcessor::registerParameters()
{
    for (const auto& p : ParameterTable::parameters)
        parameterManager.addNew (p.id, p.name, p.label, juce::NormalisableRange<float> (p.start, p.end, p.step),
                                 p.defaultValue, ParameterTexts::valueToText (p.text),
                                 ParameterTexts::textToValue (p.text), ParameterTexts::presentation (p.text));
}

void Template01AudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    reportValuesToLv2Host();
    signalChain.prepare (sampleRate, maximumExpectedSamplesPerBlock, [this] { deliverParameterChanges(); });
    // Read after the chain is prepared, so that the host gets the number for the new sample rate.
    updateLatency();
}

void Template01AudioProcessor::deliverParameterChanges()
{
    parameterManager.update();
}

void Template01AudioProcessor::updateLatency()
{
    const int samples = signalChain.latencySamples();
    if (samples != getLatencySamples())
        setLatencySamples (samples);
}

std::pair<float*, float*> Template01AudioProcessor::chainChannels (juce::AudioBuffer<float>& buffer) const noexcept
{
    // A buffer without channels gives a null left pointer, and both callers then pass a length of
    // 0 with it, so the chain has no sample to touch.
    float* const left = buffer.getNumChannels() > 0 ? buffer.getWritePointer (0) : nullptr;
    float* const right =
        getTotalNumInputChannels() == 2 && buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    return { left, right };
}

void Template01AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto [left, right] = chainChannels (buffer);
    signalChain.processBypassed (left, right, left != nullptr ? buffer.getNumSamples() : 0,
                                 [this] { deliverParameterChanges(); });

    // Clears the channels the chain was not given: from channel 1 on in the mono layout, from 2 on
    // in stereo. A two-channel buffer with one input channel thus gets silence in its second
    // channel.
    for (int c = right != nullptr ? 2 : 1; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());
}

void Template01AudioProcessor::releaseResources() {}

void Template01AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto [left, right] = chainChannels (buffer);
    signalChain.process (left, right, left != nullptr ? buffer.getNumSamples() : 0,
                         [this] { deliverParameterChanges(); });
}

void Template01AudioProcessor::onParameterChanged (int index, float value)
{
    // Registered in the table's order, so the manager's index is the table's
    // row; the chain computes the moved filters once after the whole
    // delivery.
    const auto result = signalChain.setParameterDeferred (index, value);
    jassert (result != ParameterMapping::Result::unknown);

    // Asked for by the chain's answer, so an ordinary parameter change leaves the host's latency
    // alone.
    if (result == ParameterMapping::Result::latencyMayChange)
        updateLatency();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Template01AudioProcessor();
}
