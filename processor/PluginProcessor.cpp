#include "PluginProcessor.h"

#include "dsp/NonFiniteGuard.h"

#include "ParameterMapping.h"
#include "ParameterTable.h"
#include "ParameterTexts.h"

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

    if (wrapperType == wrapperType_LV2)
        lv2StateRestoreWatch =
            std::make_unique<StateRestoreWatch> (parameterManager.treeState.state, [this] { reportValuesToLv2Host(); });
}

void Template01AudioProcessor::reportValuesToLv2Host()
{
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
    parameterManager.update();
    bassEnhancer.initialize (sampleRate);
    updateLatency (positionLatencySamples());
    inputGainSmoother.setSampleRate (sampleRate);
    outputGainSmoother.setSampleRate (sampleRate);
    valueTracker.setSampleRate (sampleRate);

    // The longest latency the plug-in can report at this rate.
    bypassHistory.prepare (2, bassEnhancer.latencySamples, std::max (1, maximumExpectedSamplesPerBlock));

    // The gains start at their targets on the first sample, as the
    // enhancer's glides do.
    gainGlidesStartPending = true;
}

int Template01AudioProcessor::positionLatencySamples() const
{
    return bassEnhancer.positionActive ? bassEnhancer.latencySamples : 0;
}

void Template01AudioProcessor::updateLatency (int samples)
{
    if (samples != getLatencySamples())
        setLatencySamples (samples);
}

int Template01AudioProcessor::bypassLatency() const
{
    return juce::jlimit (0, bypassHistory.getCapacity() - 1, getLatencySamples());
}

void Template01AudioProcessor::silenceNonFiniteInput (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    for (int c = 0; c < std::min (2, buffer.getNumChannels()); ++c)
        NonFiniteGuard::silence (buffer.getWritePointer (c), numSamples);
}

void Template01AudioProcessor::runBypassHistory (juce::AudioBuffer<float>& buffer, bool playDelayed)
{
    if (! bypassHistory.isPrepared())
        return;

    // The history takes the block in pieces that leave the delayed samples
    // still to be read intact.
    const int latency = bypassLatency();
    const int channels = std::min (2, buffer.getNumChannels());
    const int total = buffer.getNumSamples();
    const int chunk = bypassHistory.getCapacity() - latency;

    for (int start = 0; start < total; start += chunk)
    {
        const int n = std::min (chunk, total - start);
        for (int c = 0; c < channels; ++c)
            bypassHistory.push (c, buffer.getReadPointer (c, start), n);
        if (playDelayed)
            for (int c = 0; c < channels; ++c)
                bypassHistory.read (c, buffer.getWritePointer (c, start), n, latency);
        bypassHistory.advance (n);
    }
}

void Template01AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // Parameter changes still arrive while bypassed, so the latency follows
    // the position switch as it would in normal processing.
    parameterManager.update();

    const int total = buffer.getNumSamples();
    if (total <= 0 || ! bypassHistory.isPrepared())
        return;

    silenceNonFiniteInput (buffer);
    runBypassHistory (buffer, true);

    for (int c = std::min (2, buffer.getNumChannels()); c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, total);
}

void Template01AudioProcessor::releaseResources() {}

void Template01AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    parameterManager.update();

    float* const left = buffer.getWritePointer (0);
    float* const right = getTotalNumInputChannels() == 2 ? buffer.getWritePointer (1) : nullptr;
    const int numSamples = buffer.getNumSamples();

    if (numSamples <= 0)
        return;

    silenceNonFiniteInput (buffer);
    runBypassHistory (buffer, false);

    if (gainGlidesStartPending)
    {
        inputGainSmoother.setCurrentValue (inputGain);
        outputGainSmoother.setCurrentValue (outputGain);
        gainGlidesStartPending = false;
    }

    const bool stereo = getTotalNumOutputChannels() == 2;
    const BlockPath path = BlockPaths::resolve (blockPath);

    // Settings change only between blocks, so once the enhancer rests on one
    // chunk it is known to rest on the next one, as long as silence goes on.
    bool resting = false;
    for (int start = 0; start < numSamples; start += chunkSize)
        resting = processChunk (left + start, right != nullptr ? right + start : nullptr, stereo,
                                std::min (chunkSize, numSamples - start), path, resting);
}

void Template01AudioProcessor::onParameterChanged (juce::String parameterID)
{
    auto* raw = parameterManager.treeState.getRawParameterValue (parameterID);
    if (raw == nullptr)
        return;

    const auto result = ParameterMapping::apply (parameterID, raw->load(), { inputGain, outputGain, bassEnhancer });
    jassert (result != ParameterMapping::Result::unknown);

    if (result == ParameterMapping::Result::latencyMayChange)
        updateLatency (positionLatencySamples());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Template01AudioProcessor();
}
