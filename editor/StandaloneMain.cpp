// The standalone app: the framework's standalone window, started only once
// the display answers and the settings file is safe to read, and given the
// settings file only when it may be read and written.

#include "StandaloneCommandLine.h"
#include "StandaloneStartup.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

namespace
{
// The framework's own standalone application, but for where its settings
// live: a settings file that is not a readable regular file is neither read
// (a FIFO would block the app for good) nor replaced when the app saves.
class StandaloneApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        const auto options = StandaloneStartup::settingsOptions();
        if (StandaloneStartup::maySaveSettingsIn (options.getDefaultFile()))
            settings = std::make_unique<juce::PropertiesFile> (options);

        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings.get(), false);
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        if (settings != nullptr)
            settings->saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        else
            quit();
    }

private:
    std::unique_ptr<juce::PropertiesFile> settings; // outlives the window that uses it
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace

// The framework owns the application object it asks for here.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return std::make_unique<StandaloneApp>().release();
}

// main() on Linux, WinMain() on Windows, as the framework's own entry point.
extern "C" JUCE_MAIN_FUNCTION
{
#if JUCE_WINDOWS
    const auto args = juce::JUCEApplicationBase::getCommandLineParameterArray();
#else
    const juce::StringArray args (argv + 1, argc - 1);
#endif
    if (const auto answer = StandaloneCommandLine::answerFor (args); answer.isNotEmpty())
    {
        StandaloneCommandLine::print (answer);
        return 0;
    }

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
