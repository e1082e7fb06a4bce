/*
 * Scans the arguments for a question it can answer and builds the reply, which main() passes to
 * the printing function before exiting; an empty reply lets startup continue.
 */
#include "StandaloneCommandLine.h"

#include <cstdio>
#include <iostream>

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace StandaloneCommandLine
{
namespace
{
#if JUCE_WINDOWS
const char* const programName = "Halvern";
const char* const settingsPlace = "%APPDATA%\\Halvern\\Halvern.settings";
#else
const char* const programName = "halvern";
const char* const settingsPlace = "~/.config/Halvern.settings";
#endif
} // namespace

juce::String answerFor (const juce::StringArray& args)
{
    // The first match in argument order wins: "--help --version" gives the usage text, and "x
    // --version" still gives the version.
    for (const auto& arg : args)
    {
        if (arg == "--version")
            return juce::String (programName) + " " JucePlugin_VersionString "\n";

        if (arg == "--help" || arg == "-h")
            return juce::String ("usage: ") + programName + "\n       " + programName + " --version\n" +
                   "Runs the Halvern bass enhancer by Tarn Audio as an application of its own: audio\n"
                   "from the chosen input device goes through the effect to the chosen output device.\n"
                   "The device, its sample rate and block size are set in the app's Options and kept\n"
                   "in " +
                   settingsPlace + ". Files are processed by halvern-render (see its --help).\n";
    }
    return {};
}

void print (const juce::String& text)
{
#if JUCE_WINDOWS
    // A GUI program's standard output is set only when redirected; otherwise
    // borrow the console of the command prompt that started it, if any.
    const auto output = GetStdHandle (STD_OUTPUT_HANDLE);
    // A valid handle short-circuits the test, so redirected output is never replaced by the
    // console.
    if ((output == nullptr || output == INVALID_HANDLE_VALUE) && AttachConsole (ATTACH_PARENT_PROCESS))
    {
        FILE* ignored = nullptr;
        // Attaching alone does not rebind the C runtime's stdout, so it is reopened on the
        // console.
        freopen_s (&ignored, "CONOUT$", "w", stdout);
    }
#endif
    // std::cout is synchronised with stdout by default, so it follows that reopening.
    std::cout << text << std::flush;
}
} // namespace StandaloneCommandLine
