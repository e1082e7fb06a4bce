// halvern-inspect: prints what a VST3 host sees of a Halvern bundle: the
// factory and its classes as read through the bundle's own entry points, then
// the plug-in's description and parameter list through JUCE's VST3 host.

#include "BundleLocation.h"
#include "CommandLine.h"
#include "PluginHost.h"
#include "Vst3FactoryReader.h"

#include <iostream>

namespace
{
// Returns the process's exit code: 0 after help, version or a full report, 1 when the bundle is
// missing or can't be read or loaded, 2 for a bad argument.
int run (const juce::StringArray& args)
{
    juce::String bundleArgument;

    // Arguments act from left to right, so "--version --bogus" prints the version and returns 0,
    // while "--bogus --version" returns 2. The loop starts at 0, so the list must not hold the
    // program's name.
    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--help" || args[i] == "-h")
        {
            std::cout << "usage: halvern-inspect [--plugin PATH]\n"
                         "       halvern-inspect --version\n"
                         "Prints the VST3 factory, classes and parameters of the bundle at PATH.\n"
                      << BundleLocation::searchOrderText()
                      << "\n"
                         "example: halvern-inspect --plugin ~/.vst3/Halvern.vst3\n";
            return 0;
        }

        if (args[i] == "--version")
        {
            std::cout << "halvern-inspect " HALVERN_VERSION "\n";
            return 0;
        }

        // A last "--plugin" with no path after it fails the range test and is reported as unknown.
        // When the option is repeated, the last path wins.
        if (args[i] == "--plugin" && i + 1 < args.size())
            bundleArgument = args[++i];
        else
        {
            std::cerr << "halvern-inspect: unknown argument " << args[i] << " (see --help)\n";
            return 2;
        }
    }

    // An absolute argument replaces the working directory in getChildFile; a relative one is
    // resolved against it.
    const auto bundle = bundleArgument.isNotEmpty()
                            ? juce::File::getCurrentWorkingDirectory().getChildFile (bundleArgument)
                            : BundleLocation::defaultBundle();

    std::cout << "Bundle: " << bundle.getFullPathName() << "\n";
    // A missing path, or a loop of symbolic links, which no lookup resolves.
    if (! bundle.exists())
    {
        std::cerr << "halvern-inspect: no plug-in bundle at " << bundle.getFullPathName() << "\n";
        return 1;
    }

    const auto factory = Vst3FactoryReader::read (bundle.getFullPathName().toStdString());
    if (! factory.factory)
    {
        std::cerr << "halvern-inspect: " << factory.error << "\n";
        return 1;
    }
    // Printed before the plug-in is loaded, so the factory's part of the report appears even if
    // the load below fails.
    std::cout << Vst3FactoryReader::describe (*factory.factory);

    // Declared before `loaded` so that it is destroyed after it: the plug-in instance must go
    // while JUCE is still initialised.
    const juce::ScopedJuceInitialiser_GUI juce;
    auto loaded = PluginHost::load (bundle, 48000.0, 512);
    if (loaded.instance == nullptr)
    {
        std::cerr << "halvern-inspect: " << loaded.error << "\n";
        return 1;
    }

    std::cout << PluginHost::describePlugin (loaded.description);
    std::cout << "Parameters: " << loaded.instance->getParameters().size() << "\n";
    std::cout << PluginHost::describeParameters (*loaded.instance);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const auto args = commandLineArguments (argc, argv);

    return run (args);
}
