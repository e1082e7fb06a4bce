// halvern-render: renders audio files through the Halvern VST3 plug-in,
// loaded through JUCE's VST3 host layer as a DAW loads it.

#include "NativePath.h"
#include "RenderOptions.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    const auto args = NativePath::arguments (argc, argv);
    if (args.contains ("--version"))
    {
        std::cout << "halvern-render " HALVERN_VERSION "\n";
        return 0;
    }

    juce::String error;
    const auto options = RenderOptions::parse (args, error);
    if (! options)
    {
        std::cerr << "halvern-render: " << NativePath::readable (error) << "\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    return runRender (*options);
}
