#include "PluginHost.h"

namespace PluginHost
{
juce::File defaultBundle (const juce::String& buildTreeBundle)
{
    const juce::File built (buildTreeBundle);
    if (buildTreeBundle.isNotEmpty() && built.isDirectory())
        return built;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Halvern.vst3");
}

Loaded load (const juce::File& bundle, double sampleRate, int blockSize)
{
    Loaded result;

    if (! bundle.exists())
    {
        result.error = "no plug-in bundle at " + bundle.getFullPathName();
        return result;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        result.error = "the VST3 host found no plug-in in " + bundle.getFullPathName();
        return result;
    }

    result.description = *types.getFirst();
    result.instance = format.createInstanceFromDescription (result.description, sampleRate, blockSize, result.error);

    if (result.instance == nullptr && result.error.isEmpty())
        result.error = "the VST3 host could not create an instance";

    return result;
}

juce::String describeParameters (juce::AudioPluginInstance& instance)
{
    juce::String text;
    const auto& parameters = instance.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        juce::String id;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            id = hosted->getParameterID();

        const auto unit = p->getLabel();
        text << juce::String (i).paddedLeft (' ', 2) << "  id " << id.paddedRight (' ', 11) << "  "
             << p->getName (64).quoted().paddedRight (' ', 19)
             << " unit " << unit.quoted().paddedRight (' ', 6)
             << " range " << p->getText (0.0f, 32) << " .. " << p->getText (1.0f, 32)
             << ", steps " << p->getNumSteps()
             << ", default " << p->getText (p->getDefaultValue(), 32) << " (" << p->getDefaultValue() << ")"
             << ", current " << p->getCurrentValueAsText() << "\n";
    }

    return text;
}

juce::String describePlugin (const juce::PluginDescription& d)
{
    juce::String text;
    text << "Plug-in: \"" << d.name << "\" by \"" << d.manufacturerName << "\", version \"" << d.version
         << "\", format " << d.pluginFormatName << ", category \"" << d.category << "\""
         << ", instrument " << (d.isInstrument ? "yes" : "no") << ", inputs " << d.numInputChannels
         << ", outputs " << d.numOutputChannels << "\n";
    return text;
}
} // namespace PluginHost
