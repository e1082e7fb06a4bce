// The standalone app's entry point: the framework's own standalone app,
// started only once the display answers and the settings file is safe to
// read.

#include "StandaloneStartup.h"

#include <juce_events/juce_events.h>

#include <iostream>

juce::JUCEApplicationBase* juce_CreateApplication();

// main() on Linux, WinMain() on Windows, as the framework's own entry point.
extern "C" JUCE_MAIN_FUNCTION
{
    constexpr int displayTimeoutMs = 5000;
    if (const auto problem = StandaloneStartup::checkDisplay (displayTimeoutMs); problem.isNotEmpty())
    {
        std::cerr << JucePlugin_Name << ": " << problem << std::endl;
        return 1;
    }

    const auto settings = StandaloneStartup::setAsideDamagedSettings (StandaloneStartup::settingsFile());
    if (settings.report.isNotEmpty())
        std::cerr << JucePlugin_Name << ": " << settings.report << std::endl;
    if (! settings.usable)
        return 1;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
}
