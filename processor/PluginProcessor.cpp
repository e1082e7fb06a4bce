#include "PluginProcessor.h"

#include "ParameterIds.h"
#include "ParameterTexts.h"

Template01AudioProcessor::Template01AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterManager (*this, this),
      stateTreeType ("Hushdeep_1")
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

void Template01AudioProcessor::prepareToPlay (double, int)
{
    parameterManager.update();
}

void Template01AudioProcessor::releaseResources()
{
}

void Template01AudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    parameterManager.update();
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
    return new juce::GenericAudioProcessorEditor (*this);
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

void Template01AudioProcessor::setCurrentProgram (int)
{
}

const juce::String Template01AudioProcessor::getProgramName (int)
{
    return {};
}

void Template01AudioProcessor::changeProgramName (int, const juce::String&)
{
}

void Template01AudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void Template01AudioProcessor::setStateInformation (const void*, int)
{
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

void Template01AudioProcessor::onParameterChanged (juce::String)
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Template01AudioProcessor();
}
