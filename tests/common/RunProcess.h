#pragma once

#include <juce_core/juce_core.h>

// How a program run by a test ended, and what it printed (stdout and stderr
// together).
struct ProcessResult
{
    int exitCode = -1;
    juce::String output;
};

// Runs a program to its end; after its output closes, waits at most timeoutMs
// for it to exit.
inline ProcessResult runProcess (const juce::StringArray& args, int timeoutMs)
{
    juce::ChildProcess process;
    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start " + args.joinIntoString (" ") };
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    return { (int) process.getExitCode(), text };
}
