#include "PluginProcessor.h"

#include "editor/PluginEditor.h"

#include "dsp/NonFiniteGuard.h"

#include "ParameterIds.h"
#include "ParameterTexts.h"
#include "StateTextCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Template01AudioProcessor::Template01AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameterManager (*this, this)
    , stateTreeType ("Hushdeep_1")
{
    registerParameters();

    // Assigned last: the tree creates one "PARAM" child per registered
    // parameter and writes its default value.
    parameterManager.treeState.state = juce::ValueTree (juce::Identifier (stateTreeType));
}

Template01AudioProcessor::~Template01AudioProcessor() = default;

void Template01AudioProcessor::registerParameters()
{
    using Range = juce::NormalisableRange<float>;
    namespace Id = ParameterIds;
    using namespace ParameterTexts;

    auto& pm = parameterManager;
    pm.addNew (Id::input, "Input gain", " db", Range (-48.0f, 48.0f, 0.1f), 0.0f, {}, {});
    pm.addNew (Id::output, "Output gain", " db", Range (-48.0f, 48.0f, 0.1f), 0.0f, {}, {});
    pm.addNew (Id::boost, "Mix", " %", Range (0.0f, 100.0f, 1.0f), 0.0f, {}, {});
    pm.addNew (Id::frequency, "Frequency", " hz", Range (20.0f, 320.0f, 1.0f), 170.0f, {}, {});
    pm.addNew (Id::drive, "Drive", " %", Range (0.0f, 100.0f, 1.0f), 50.0f, {}, {});
    pm.addNew (Id::tone, "Tone", " %", Range (0.0f, 100.0f, 1.0f), 50.0f, {}, {});
    pm.addNew (Id::position, "Position", " ms", Range (-50.0f, 50.0f, 1.0f), 0.0f, {}, {});
    pm.addNew (Id::positionActive, "Position active", {}, Range (0.0f, 1.0f, 1.0f), 0.0f, onOffToText, textToOnOff);
    pm.addNew (Id::style, "Style", {}, Range (0.0f, 3.0f, 1.0f), 1.0f, slopeToText, textToSlope);
    pm.addNew (Id::link, "Link", {}, Range (0.0f, 1.0f, 1.0f), 0.0f, onOffToText, textToOnOff);
    pm.addNew (Id::solo, "Solo", {}, Range (0.0f, 1.0f, 1.0f), 0.0f, onOffToText, textToOnOff);
}

const juce::String Template01AudioProcessor::getName() const
{
    return "Halvern";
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

    for (int start = 0; start < numSamples; start += chunkSize)
        processChunk (left + start, right != nullptr ? right + start : nullptr, stereo,
                      std::min (chunkSize, numSamples - start), path);
}

void Template01AudioProcessor::processChunk (float* left, float* right, bool stereo, int numSamples,
                                             BlockPath path) noexcept
{
    double* const pairs = chunkPairs.data();
    double* const levels = chunkLevels.data();

    // Input gain. In the mono layout the enhancer's right input is 0.
    {
        Smoother::Glide gain (inputGainSmoother, inputGain);

        if (stereo)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const double g = gain.next();
                pairs[2 * i] = static_cast<double> (left[i]) * g;
                pairs[2 * i + 1] = static_cast<double> (right[i]) * g;
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const double g = gain.next();
                pairs[2 * i] = static_cast<double> (left[i]) * g;
                pairs[2 * i + 1] = g * 0.0;
            }
        }

        inputGainSmoother.current = gain.current;
    }

    bassEnhancer.processBlock (pairs, chunkDry.data(), levels, numSamples, path);

    // Output gain, back to float.
    {
        Smoother::Glide gain (outputGainSmoother, outputGain);

        if (stereo)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const double h = gain.next();
                left[i] = static_cast<float> (pairs[2 * i] * h);
                right[i] = static_cast<float> (h * pairs[2 * i + 1]);
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const double h = gain.next();
                left[i] = static_cast<float> (h * pairs[2 * i]);
            }
        }

        outputGainSmoother.current = gain.current;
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
}

double Template01AudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool Template01AudioProcessor::acceptsMidi() const
{
    return false;
}

bool Template01AudioProcessor::producesMidi() const
{
    return false;
}

bool Template01AudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* Template01AudioProcessor::createEditor()
{
    return new Template01AudioProcessorEditor (*this);
}

bool Template01AudioProcessor::hasEditor() const
{
    return true;
}

int Template01AudioProcessor::getNumPrograms()
{
    return 1;
}

int Template01AudioProcessor::getCurrentProgram()
{
    return 0;
}

void Template01AudioProcessor::setCurrentProgram (int) {}

const juce::String Template01AudioProcessor::getProgramName (int)
{
    return {};
}

void Template01AudioProcessor::changeProgramName (int, const juce::String&) {}

void Template01AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState() first writes every parameter's current value into the tree,
    // so a change made just before the save is not lost.
    const auto state = parameterManager.treeState.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> Template01AudioProcessor::parseStateBlob (const void* data, int sizeInBytes)
{
    // The layout of copyXmlToBinary: magic, length, UTF-8 text, zero byte.
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto readInt = [bytes] (int offset)
    {
        return (std::uint32_t) bytes[offset] | (std::uint32_t) bytes[offset + 1] << 8 |
               (std::uint32_t) bytes[offset + 2] << 16 | (std::uint32_t) bytes[offset + 3] << 24;
    };

    if (readInt (0) != 0x21324356) // "VC2!"
        return nullptr;

    const auto length = static_cast<std::int32_t> (readInt (4));
    if (length <= 0)
        return nullptr;

    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    const auto available = static_cast<int> (strnlen (text, (size_t) std::min (length, sizeInBytes - 8)));

    // JUCE's UTF-8 reader and XML parser trust their input and can read past
    // the end of malformed text. A saved state is always valid UTF-8 in the
    // plain XML that JUCE writes, so anything else is refused unparsed.
    return StateTextCheck::parse (text, available);
}

void Template01AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseStateBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateTreeType))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    // A value that reads as NaN ("nan" in a damaged or hand-made state) would
    // pass the range unclamped and put NaN into the signal path; such a child
    // counts as one without a value, and its parameter takes its default.
    for (auto child : restored)
        if (child.hasProperty ("value") && std::isnan (static_cast<double> (child.getProperty ("value"))))
            child.removeProperty ("value", nullptr);

    auto& tree = parameterManager.treeState;
    tree.replaceState (restored);

    // The tree has set every parameter from its child (or to its default) and
    // through its range; JUCE 7.0.5 writes back only the values that changed,
    // so write them all, and every child carries the value in effect.
    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            auto child = tree.state.getChildWithProperty ("id", ranged->paramID);
            if (child.isValid())
                child.setProperty ("value", static_cast<double> (tree.getRawParameterValue (ranged->paramID)->load()),
                                   nullptr);
        }
    }
}

bool Template01AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (input == juce::AudioChannelSet::disabled() || output == juce::AudioChannelSet::disabled())
        return false;

    if (input != juce::AudioChannelSet::mono() && input != juce::AudioChannelSet::stereo())
        return false;

    return output == input;
}

void Template01AudioProcessor::onParameterChanged (juce::String parameterID)
{
    auto* raw = parameterManager.treeState.getRawParameterValue (parameterID);
    if (raw == nullptr)
        return;

    const double v = raw->load();
    auto& be = bassEnhancer;
    namespace Id = ParameterIds;

    if (parameterID == Id::input)
    {
        inputGain = std::pow (10.0, v / 20.0);
    }
    else if (parameterID == Id::output)
    {
        outputGain = std::pow (10.0, v / 20.0);
    }
    else if (parameterID == Id::boost)
    {
        const double b = v / 100.0;
        be.boostGain = std::pow (10.0, (36.0 * b) / 20.0) * b;
    }
    else if (parameterID == Id::frequency)
    {
        be.bandLowPass.setFrequency (v);
        be.bandHighPass.setFrequency (v);
        be.frequency = v;
        be.toneLowPass.setFrequency (std::pow (2.0, 2.0 * be.tone + 1.0) * v);
    }
    else if (parameterID == Id::drive)
    {
        const double x = ((v / 100.0) * (v / 100.0)) * 0.5;
        be.driveAmount = x;
        be.slewLeft.setTimes (x, 5.0 * x);
        be.slewRight.setTimes (x, 5.0 * x);
    }
    else if (parameterID == Id::tone)
    {
        be.tone = v / 100.0;
        be.toneLowPass.setFrequency (std::pow (2.0, 2.0 * be.tone + 1.0) * be.frequency);
    }
    else if (parameterID == Id::position)
    {
        be.positionMs = v + be.positionOffsetMs;
        if (be.positionActive)
            be.wetDelay.delayMs = std::trunc (be.positionMs);
    }
    else if (parameterID == Id::positionActive)
    {
        be.positionActive = v != 0.0;
        if (be.positionActive)
        {
            be.dryDelay.delayMs = std::trunc (be.positionOffsetMs);
            be.wetDelay.delayMs = std::trunc (be.positionMs);
        }
        else
        {
            be.dryDelay.delayMs = 0.0;
            be.wetDelay.delayMs = 0.0;
        }
        updateLatency (positionLatencySamples());
    }
    else if (parameterID == Id::style)
    {
        be.bandLowPass.setSlope (static_cast<int> (v));
        be.bandHighPass.setSlope (static_cast<int> (v));
    }
    else if (parameterID == Id::link)
    {
        be.link = v != 0.0 ? 1.0 : 0.0;
    }
    else if (parameterID == Id::solo)
    {
        be.solo = v != 0.0 ? 1.0 : 0.0;
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Template01AudioProcessor();
}
