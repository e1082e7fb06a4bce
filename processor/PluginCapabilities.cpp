/*
 * Answers the host with constants, apart from building the editor and checking a proposed channel
 * layout.
 */
#include "PluginProcessor.h"

#include "editor/PluginEditor.h"

// What the host asks about the plug-in: its name, tail, MIDI use, editor,
// programs and the bus layouts it accepts.

const juce::String Template01AudioProcessor::getName() const
{
    return "Halvern";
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
    // The caller owns and deletes the returned editor, so no pointer to it is kept here.
    return new Template01AudioProcessorEditor (*this);
}

bool Template01AudioProcessor::hasEditor() const
{
    return true;
}

int Template01AudioProcessor::getNumPrograms()
{
    // JUCE asks for at least one program even where programs are not used, because some hosts cope
    // badly with 0.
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

bool Template01AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (input == juce::AudioChannelSet::disabled() || output == juce::AudioChannelSet::disabled())
        return false;

    if (input != juce::AudioChannelSet::mono() && input != juce::AudioChannelSet::stereo())
        return false;

    // The input is mono or stereo by now, so equality admits mono to mono and stereo to stereo and
    // refuses mono to stereo. chainChannels() can therefore go by the input count when it looks
    // for a right channel.
    return output == input;
}
