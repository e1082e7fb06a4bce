#include "PluginProcessor.h"

#include "dsp/NonFiniteGuard.h"

#include "ParameterMapping.h"
#include "ParameterTable.h"
#include "ParameterTexts.h"

#include <algorithm>
#include <cmath>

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
}

Template01AudioProcessor::~Template01AudioProcessor() = default;

void Template01AudioProcessor::registerParameters()
{
    for (const auto& p : ParameterTable::parameters)
        parameterManager.addNew (p.id, p.name, p.label, juce::NormalisableRange<float> (p.start, p.end, p.step),
                                 p.defaultValue, ParameterTexts::valueToText (p.text),
                                 ParameterTexts::textToValue (p.text));
}

void Template01AudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    parameterManager.update();
    bassEnhancer.initialize (sampleRate);
    updateLatency (positionLatencySamples());
    inputGainSmoother.setSampleRate (sampleRate);
    outputGainSmoother.setSampleRate (sampleRate);
    valueTracker.setSampleRate (sampleRate);

    // The longest latency the plug-in can report at this rate.
    const int maximumLatency = static_cast<int> ((std::trunc (bassEnhancer.positionOffsetMs) * 0.001) * sampleRate);
    bypassHistory.prepare (2, maximumLatency, std::max (1, maximumExpectedSamplesPerBlock));
}

int Template01AudioProcessor::positionLatencySamples() const
{
    if (! bassEnhancer.positionActive)
        return 0;

    const auto& dry = bassEnhancer.dryDelay;
    return static_cast<int> ((dry.delayMs * 0.001) * dry.sampleRate);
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

    const bool stereo = getTotalNumOutputChannels() == 2;
    const BlockPath path = BlockPaths::resolve (blockPath);

    // Settings change only between blocks, so once the enhancer rests on one
    // chunk it is known to rest on the next one, as long as silence goes on.
    bool resting = false;
    for (int start = 0; start < numSamples; start += chunkSize)
        resting = processChunk (left + start, right != nullptr ? right + start : nullptr, stereo,
                                std::min (chunkSize, numSamples - start), path, resting);
}

bool Template01AudioProcessor::processChunk (float* left, float* right, bool stereo, int numSamples, BlockPath path,
                                             bool stillResting) noexcept
{
    double* const pairs = chunkPairs.data();
    double* const levels = chunkLevels.data();

    // Input gain. In the mono layout the enhancer's right input is 0.
    {
        Smoother::Glide gain (inputGainSmoother, inputGain);

        if (stereo)
            Smoother::forEachValue (gain, numSamples,
                                    [pairs, left, right] (int i, double g)
                                    {
                                        pairs[2 * i] = static_cast<double> (left[i]) * g;
                                        pairs[2 * i + 1] = static_cast<double> (right[i]) * g;
                                    });
        else
            Smoother::forEachValue (gain, numSamples,
                                    [pairs, left] (int i, double g)
                                    {
                                        pairs[2 * i] = static_cast<double> (left[i]) * g;
                                        pairs[2 * i + 1] = g * 0.0;
                                    });

        inputGainSmoother.current = gain.current;
    }

    const bool silent = bassEnhancer.processBlock (pairs, chunkDry.data(), levels, numSamples, path, stillResting);

    // Silence at rest: every pair is +0, and a settled output gain of +0 or
    // more (it is a power of ten) keeps it +0, in float too.
    const auto& out = outputGainSmoother;
    if (silent && Smoother::step (out.current, outputGain, out.coefficient) == out.current &&
        ! std::signbit (out.current) && std::isfinite (out.current))
    {
        std::fill (left, left + numSamples, 0.0f);
        if (stereo)
            std::fill (right, right + numSamples, 0.0f);
    }
    else
    {
        // Output gain, back to float.
        Smoother::Glide gain (outputGainSmoother, outputGain);

        if (stereo)
            Smoother::forEachValue (gain, numSamples,
                                    [pairs, left, right] (int i, double h)
                                    {
                                        left[i] = static_cast<float> (pairs[2 * i] * h);
                                        right[i] = static_cast<float> (h * pairs[2 * i + 1]);
                                    });
        else
            Smoother::forEachValue (
                gain, numSamples, [pairs, left] (int i, double h) { left[i] = static_cast<float> (h * pairs[2 * i]); });

        outputGainSmoother.current = gain.current;
    }

    // Silence at rest has wet levels of 0, whose meter values are all +0
    // (the floor: -48 / 48 + 1).
    if (silent)
    {
        valueTracker.processSilentBlock (numSamples, path);
        return true;
    }

    // Meter values of the wet path: the level in dB first (the logarithm
    // only where it matters), then the mapping, which then runs without
    // waiting on the calls.
    // With link on both channels usually carry the same level; the left
    // channel's logarithm then serves the right one too.
    for (int i = 0; i < numSamples; ++i)
    {
        const double leftLevel = levels[2 * i], rightLevel = levels[2 * i + 1];
        const double leftDb = meterDb (leftLevel);
        levels[2 * i] = leftDb;
        levels[2 * i + 1] = rightLevel == leftLevel ? leftDb : meterDb (rightLevel);
    }
    // meterValueFromDb on both channels at once: MINPD (0, dB) is exactly
    // std::min (dB, 0.0), NaN and -0 included (it returns its second operand
    // unless the first is less).
    for (int i = 0; i < numSamples; ++i)
    {
        using namespace StereoPair;
        const Pair dB = load (levels + 2 * i);
        store (levels + 2 * i, add (_mm_div_pd (_mm_min_pd (broadcast (0.0), dB), broadcast (48.0)), broadcast (1.0)));
    }

    valueTracker.processBlock (levels, numSamples, path);
    return false;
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
