#pragma once

#include <juce_core/juce_core.h>

// Checks the standalone app makes before the framework starts it: the
// framework's window code crashes without an X display, and its settings
// reader can loop for ever on a damaged settings file.
namespace StandaloneStartup
{
// Empty when the X display named by DISPLAY accepts a connection within
// `timeoutMs`; otherwise one line saying why there is no display. Always
// empty where there is no X (Windows).
juce::String checkDisplay (int timeoutMs);

// The settings file the framework's standalone app reads and writes
// (~/.config/Halvern.settings on Linux, %APPDATA%\Halvern\Halvern.settings on
// Windows).
juce::File settingsFile();

// What became of the settings file.
struct SettingsCheck
{
    bool usable = true;  // false: the app cannot start safely
    juce::String report; // one line for the user, empty when all was well
};

// Leaves a missing, empty or sound settings file alone. A damaged one (text
// that JUCE's writer never produces, or not a settings document) is renamed
// beside itself, so the app starts with default settings and the old file is
// kept for the user.
SettingsCheck setAsideDamagedSettings (const juce::File& file);
} // namespace StandaloneStartup
