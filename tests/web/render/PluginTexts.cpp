// halvern-plugin-texts BUNDLE REQUESTS: the plug-in's own value texts, read
// through the built VST3 bundle as a host reads them, for the browser
// edition's test of its texts. Each line of REQUESTS is
//   value ID START END PLAIN   the text shown once the parameter of that range
//                    is set to PLAIN (as the editor converts it: its range's
//                    convertTo0to1, in float)
//   text ID TEXT     the text shown once TEXT is entered (getValueForText)
// and gives one line on stdout: the request, a tab, the text and label.

#include "PluginHost.h"

#include <iostream>

namespace
{
int run (const juce::File& bundle, const juce::File& requests)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto loaded = PluginHost::load (bundle, 48000.0, 512);
    if (loaded.instance == nullptr)
    {
        std::cerr << "halvern-plugin-texts: " << loaded.error << "\n";
        return 1;
    }

    juce::StringArray lines;
    requests.readLines (lines);
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;
        const auto kind = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
        const auto id = rest.upToFirstOccurrenceOf (" ", false, false);
        const auto argument = rest.fromFirstOccurrenceOf (" ", false, false);

        auto* parameter = PluginHost::findParameter (*loaded.instance, id);
        if (parameter == nullptr)
        {
            std::cerr << "halvern-plugin-texts: no parameter " << id << "\n";
            return 1;
        }

        float normalised = 0.0f;
        if (kind == "value")
        {
            juce::StringArray numbers;
            numbers.addTokens (argument, " ", "");
            const float start = numbers[0].getFloatValue(), end = numbers[1].getFloatValue();
            const float plain = numbers[2].getFloatValue();
            normalised = juce::jlimit (0.0f, 1.0f, (plain - start) / (end - start));
        }
        else if (kind == "text")
            normalised = parameter->getValueForText (argument);
        else
        {
            std::cerr << "halvern-plugin-texts: unknown request " << line << "\n";
            return 1;
        }

        parameter->setValueNotifyingHost (normalised);
        std::cout << line << "\t" << parameter->getCurrentValueAsText() << parameter->getLabel() << "\n";
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: halvern-plugin-texts BUNDLE REQUESTS\n";
        return 2;
    }
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]),
                juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
}
