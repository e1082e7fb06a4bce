/*
 * Skips the program's name and copies the remaining arguments into JUCE strings.
 */
#include "CommandLine.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#endif

juce::StringArray commandLineArguments (int argc, char** argv)
{
    juce::StringArray args;
#if JUCE_WINDOWS
    juce::ignoreUnused (argc, argv);
    int count = 0;
    // On failure this is null and the list stays empty. The array and its strings are one
    // allocation, so a single LocalFree releases them once they are copied.
    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            args.add (juce::String (wide[i]));
        LocalFree (wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
#endif
    return args;
}
