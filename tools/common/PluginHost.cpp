/*
 * Hosts a VST3 bundle through JUCE and describes what it finds there as text. load() goes from
 * bundle path to module file, to scanned description, to instance; Module runs it for its first
 * instance, then reuses the description. The parameter functions translate between the numeric IDs
 * a host sees and the string IDs of ParameterTable, by hashing the table's IDs and comparing.
 * Failures come back as a null or empty result, with words in an error string where the caller
 * gives or receives one.
 */
#include "PluginHost.h"

#include "engine/ParameterTable.h"

namespace PluginHost
{
juce::File defaultBundle (const juce::String& buildTreeBundle)
{
    // The installed path is returned without a look at the disk; load() reports it when nothing is
    // there.
    const juce::File built (buildTreeBundle);
    if (buildTreeBundle.isNotEmpty() && built.isDirectory())
        return built;

#if JUCE_WINDOWS
    return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
        .getChildFile ("Common Files/VST3/Halvern.vst3");
#else
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Halvern.vst3");
#endif
}

juce::File moduleFileFor (const juce::File& plugin)
{
#if JUCE_WINDOWS
    // A bundle folder holds its DLL, of the same name, under Contents.
    if (plugin.isDirectory())
        return plugin.getChildFile ("Contents/x86_64-win").getChildFile (plugin.getFileName());
#endif
    return plugin;
}

// On failure the instance is null and the error is not empty, so callers need to test only the
// instance. A missing path is told apart from a bundle in which the scan finds nothing.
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
    format.findAllTypesForFile (types, moduleFileFor (bundle).getFullPathName());

    if (types.isEmpty())
    {
        result.error = "the VST3 host found no plug-in in " + bundle.getFullPathName();
        return result;
    }

    // Copied, because the array owns the scanned descriptions and deletes them on return. When the
    // module describes several plug-ins, the first one is used.
    result.description = *types.getFirst();
    result.instance = format.createInstanceFromDescription (result.description, sampleRate, blockSize, result.error);

    if (result.instance == nullptr && result.error.isEmpty())
        result.error = "the VST3 host could not create an instance";

    return result;
}

Module::Module (juce::File b)
    : bundle (std::move (b))
{
}

Module::~Module() = default;

std::unique_ptr<juce::AudioPluginInstance> Module::createInstance (double sampleRate, int blockSize,
                                                                   juce::String& error)
{
    // The description is stored only after a load succeeds, so a failed first call leaves the
    // module as it was and the next call scans again.
    if (! description)
    {
        auto loaded = load (bundle, sampleRate, blockSize);
        if (loaded.instance == nullptr)
        {
            error = loaded.error;
            return nullptr;
        }
        description = loaded.description;
        return std::move (loaded.instance);
    }

    // From the second instance on (a single one needs no anchor): an
    // instance of its own, never handed out.
    if (anchor == nullptr)
        anchor = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);

    // With the anchor already alive, the caller may delete this instance before asking for another
    // and the module still has one open. The anchor keeps the sample rate and block size of the
    // call that made it.
    auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
    if (instance == nullptr && error.isEmpty())
        error = "the VST3 host could not create an instance";
    return instance;
}

juce::String describeParameters (juce::AudioPluginInstance& instance)
{
    juce::String text;
    const auto& parameters = instance.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        auto id = parameterIdOf (*p);
        // The "#" form is one that findParameter() accepts, so an ID copied from this list works
        // as input there too.
        if (id.isEmpty())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                id = "#" + hosted->getParameterID();

        // A host sees the numbers as continuous; the plug-in takes them in
        // its table's steps (whole percent, hertz, milliseconds; tenths of a
        // decibel), which is what a value given here is rounded to.
        const auto unit = p->getLabel();
        const auto* row = ParameterTable::find (id.toRawUTF8());
        // A numeric row of the table gives its own step with the unit; any other parameter shows
        // the number of steps it reports to the host.
        const auto steps = row != nullptr && row->text == ParameterTable::TextKind::number
                               ? "step " + juce::String (row->step) + unit
                               : "steps " + juce::String (p->getNumSteps());
        // The range is the text at the normalised ends 0 and 1. The default appears both as text
        // and, in brackets, as its normalised value.
        text << juce::String (i).paddedLeft (' ', 2) << "  " << id.paddedRight (' ', 19) << " "
             << p->getName (64).quoted().paddedRight (' ', 19) << " unit " << unit.quoted().paddedRight (' ', 6)
             << " range " << p->getText (0.0f, 32) << " .. " << p->getText (1.0f, 32) << ", " << steps << ", default "
             << p->getText (p->getDefaultValue(), 32) << " (" << p->getDefaultValue() << ")"
             << ", current " << p->getCurrentValueAsText() << "\n";
    }

    return text;
}

juce::String hostIdForParameterId (const juce::String& parameterId)
{
    // The cast comes before the mask so that a negative hash still gives a non-negative decimal:
    // -2 becomes 0xfffffffe, then 0x7ffffffe, written "2147483646".
    const auto hash = static_cast<std::uint32_t> (parameterId.hashCode()) & 0x7fffffffu;
    return juce::String (hash);
}

juce::String parameterIdOf (juce::AudioProcessorParameter& parameter)
{
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter);
    if (hosted == nullptr)
        return {};

    // A hash cannot be turned back into its string, so each table ID is hashed in turn until one
    // equals the host's ID.
    for (const auto& p : ParameterTable::parameters)
        if (hosted->getParameterID() == hostIdForParameterId (p.id))
            return p.id;

    return {};
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& idOrName)
{
    // Parameters are tried in index order and the first to match in any of the three ways wins, so
    // a name shared by two finds the lower index.
    for (auto* p : instance.getParameters())
    {
        if (p->getName (256).equalsIgnoreCase (idOrName) || parameterIdOf (*p).equalsIgnoreCase (idOrName))
            return p;
        // A parameter without an ID of the table (the host's bypass) by the
        // host's ID, as the parameter list shows it: "#1652125811".
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (idOrName == "#" + hosted->getParameterID())
                return p;
    }

    return nullptr;
}

juce::StringArray valueTexts (juce::AudioProcessorParameter& parameter)
{
    juce::StringArray texts;
    constexpr int probes = 400;

    // Reads the text at 401 evenly spaced values, 0.0025 apart, so the words come out in order of
    // rising value.
    for (int i = 0; i <= probes; ++i)
    {
        const auto text = parameter.getText ((float) i / (float) probes, 64);
        // Numeric means that no character is lost by the filter: "-12.5" keeps all five, while
        // "6db" keeps one of three and counts as a word. One numeric or empty text anywhere in the
        // range makes the whole result empty.
        const bool numeric = text.retainCharacters ("0123456789.-+e").length() == text.length();
        if (text.isEmpty() || numeric)
            return {};
        texts.addIfNotAlreadyThere (text);
    }

    return texts;
}

void handleHostMessages (int milliseconds)
{
    // Blocks the calling thread for about this long while it delivers queued messages.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::String describePlugin (const juce::PluginDescription& d)
{
    juce::String text;
    // The quotes make an empty field or stray blanks visible in the output.
    text << "Plug-in: \"" << d.name << "\" by \"" << d.manufacturerName << "\", version \"" << d.version
         << "\", format " << d.pluginFormatName << ", category \"" << d.category << "\""
         << ", instrument " << (d.isInstrument ? "yes" : "no") << ", inputs " << d.numInputChannels << ", outputs "
         << d.numOutputChannels << "\n";
    return text;
}
} // namespace PluginHost
