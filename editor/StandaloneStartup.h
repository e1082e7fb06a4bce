#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Checks the standalone app makes before the framework starts it: the
// framework's window code crashes without an X display, and its settings
// reader can loop for ever on a damaged settings file, run out of stack on
// one nested too deeply, or block for good on a FIFO.
namespace StandaloneStartup
{
// Empty when the X display named by DISPLAY accepts a connection within
// `timeoutMs`; otherwise one line saying why there is no display. Always
// empty where there is no X (Windows).
juce::String checkDisplay (int timeoutMs);

// Where and how the app keeps its settings: the options of the framework's
// own standalone app.
juce::PropertiesFile::Options settingsOptions();

// The settings file the framework's standalone app reads and writes
// (~/.config/Halvern.settings on Linux, %APPDATA%\Halvern\Halvern.settings on
// Windows).
juce::File settingsFile();

// Whether the app may read and write its settings file: when it is missing
// (the app creates it) or a regular file (after following links) that can
// be read. Anything else (a FIFO, a device, a folder, a file without read
// permission) is left alone, and the app runs without saved settings.
bool maySaveSettingsIn (const juce::File& file);

// What became of the settings file.
struct SettingsCheck
{
    bool usable = true;  // false: the app cannot start safely
    juce::String report; // one line for the user, empty when all was well
};

// Leaves a missing, empty or sound settings file alone, and says so when it
// is not a regular file or cannot be read (the app then starts with default
// settings and does not save them). A damaged one (text that JUCE's writer
// never produces, nested deeper than the framework writes it, or not a
// settings document) is renamed beside itself, so the app starts with
// default settings and the old file is kept for the user.
SettingsCheck setAsideDamagedSettings (const juce::File& file);
} // namespace StandaloneStartup
