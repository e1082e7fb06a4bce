#include "PluginSetup.h"

#include "BadInput.h"
#include "BundleLocation.h"
#include "PluginHost.h"
#include "ReportedLatency.h"
#include "processor/StateGate.h"

#include "engine/ParameterTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
std::optional<double> parseNumber (juce::String text, const juce::String& unit)
{
    text = text.trim();
    const auto bareUnit = unit.trim();
    if (bareUnit.isNotEmpty() && text.endsWithIgnoreCase (bareUnit))
        text = text.dropLastCharacters (bareUnit.length()).trim();

    // A plain decimal number, as in a saved state: not hexadecimal, "inf"
    // or "nan", which a state's value may not be either.
    return StateGate::plainDecimal (text.toStdString());
}

// The normalised value of one parameter from NAME=VALUE, with the plug-in's
// own text conversion.
ResolvedSettings::Value resolveSetting (juce::AudioPluginInstance& plugin, const juce::String& name,
                                        const juce::String& value)
{
    auto* p = PluginHost::findParameter (plugin, name);
    if (p == nullptr)
        throw BadInput{ "unknown parameter \"" + name + "\" (see --list-params)" };

    const auto displayName = p->getName (64);
    const auto words = PluginHost::valueTexts (*p);

    if (! words.isEmpty())
    {
        // A value text, or its place among them as a whole number (as the
        // factory presets give them: a switch 0 or 1, Style 0 to 3).
        int index = words.indexOf (value, true);
        const auto place = value.trim();
        if (index < 0 && place.isNotEmpty() && place.length() <= 3 && place.containsOnly ("0123456789") &&
            place.getIntValue() < words.size())
            index = place.getIntValue();
        if (index < 0)
            throw BadInput{ "\"" + value + "\" is not a value of " + displayName + " (one of " +
                            words.joinIntoString (", ") + ", or 0 to " + juce::String (words.size() - 1) + ")" };
        return { p->getParameterIndex(), p->getValueForText (words[index]) };
    }

    const auto unit = p->getLabel();
    const auto number = parseNumber (value, unit);
    if (! number)
        throw BadInput{ "\"" + value + "\" is not a number for " + displayName };

    const auto low = p->getText (0.0f, 64).getDoubleValue(), high = p->getText (1.0f, 64).getDoubleValue();
    if (*number < low || *number > high)
        throw BadInput{ displayName + " " + value + " is outside its range " + juce::String (low) + " .. " +
                        juce::String (high) + unit };

    // The plug-in takes its numbers in the steps of its table (whole percent,
    // hertz and milliseconds, tenths of a decibel): a value between two is
    // refused rather than rounded without a word.
    if (const auto* row = ParameterTable::find (PluginHost::parameterIdOf (*p).toRawUTF8()); row != nullptr)
    {
        // The table's float step as the decimal it stands for (0.1, not
        // 0.100000001).
        const double step = std::round ((double) row->step * 1.0e6) / 1.0e6;
        const double below = row->start + std::floor ((*number - row->start) / step + 1.0e-6) * step;
        const auto shown = [] (double v)
        {
            char text[32];
            std::snprintf (text, sizeof (text), "%g", v);
            return juce::String (text);
        };
        if (std::abs (*number - below) > 1.0e-6 * step && std::abs (*number - (below + step)) > 1.0e-6 * step)
            throw BadInput{ displayName + " " + value + " is between its steps of " + shown (step) + unit + ": use " +
                            shown (below) + " or " + shown (below + step) };
    }

    return { p->getParameterIndex(), p->getValueForText (juce::String (*number, 6)) };
}

// Sets the parameters from the settings through the host, in the order given,
// resolving them on the first instance.
void applySettings (juce::AudioPluginInstance& plugin, const RenderOptions& o, ResolvedSettings& settings)
{
    if (! settings.resolved)
    {
        for (const auto& [name, value] : o.settings)
        {
            const auto resolved = resolveSetting (plugin, name, value);
            // Set before the next setting is resolved, so later names and ranges are looked up
            // with the earlier settings in force.
            plugin.getParameters()[resolved.parameterIndex]->setValueNotifyingHost (resolved.normalised);
            settings.values.push_back (resolved);
        }
        settings.resolved = true;
        return;
    }

    const auto& parameters = plugin.getParameters();
    for (const auto& v : settings.values)
    {
        // The index was found on another instance, so it is checked against this one's list before
        // use.
        if (! juce::isPositiveAndBelow (v.parameterIndex, parameters.size()))
            throw BadInput{ "the plug-in changed its parameters during the run" };
        parameters[v.parameterIndex]->setValueNotifyingHost (v.normalised);
    }
}
} // namespace

juce::File chooseBundle (const RenderOptions& o)
{
    // A default-constructed File means that no plug-in was chosen.
    return o.plugin != juce::File() ? o.plugin : BundleLocation::defaultBundle();
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::create (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = module.createInstance (sampleRate, blockSize, error);
    if (instance == nullptr)
        throw BadInput{ "cannot load the plug-in: " + (error.isEmpty() ? juce::String ("no instance") : error) };
    return instance;
}

PreparedPlugin PreparedPlugin::prepare (PluginLoader& loader, const RenderOptions& o,
                                        const juce::MemoryBlock* presetState, ResolvedSettings& settings, int channels,
                                        double sampleRate)
{
    auto instance = loader.create (sampleRate, o.blockSize);
    auto& plugin = *instance;

    juce::AudioProcessor::BusesLayout layout;
    // Any count other than 2 gets the mono layout, and the output bus copies the input bus.
    layout.inputBuses.add (channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
    layout.outputBuses.add (layout.inputBuses[0]);
    if (! plugin.setBusesLayout (layout))
        throw BadInput{ "the plug-in refuses a " + juce::String (channels == 2 ? "stereo" : "mono") + " layout" };

    // Loaded before the settings are applied, so that a setting overrides the preset's value for
    // the same parameter.
    if (presetState != nullptr)
        plugin.setStateInformation (presetState->getData(), (int) presetState->getSize());

    applySettings (plugin, o, settings);

    plugin.prepareToPlay (sampleRate, o.blockSize);

    PreparedPlugin prepared;
    // Asked after prepareToPlay(), since a plug-in may work out its latency there from the sample
    // rate and block size. JUCE's own figure serves when reportedLatency() has none.
    if (o.compensateLatency)
        prepared.latency = PluginHost::reportedLatency (plugin).value_or (plugin.getLatencySamples());
    // Moving the pointer leaves the object where it is, but from here on prepared owns it.
    prepared.instance = std::move (instance);
    return prepared;
}
