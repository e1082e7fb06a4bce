#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

// A child process of this program, started with its standard output on a
// pipe read here and its standard error shared with this process (POSIX
// systems only). Deleting it asks a process still running to stop and waits
// for it.
class ShareProcess
{
public:
    // Nothing, with `error` set, when the process cannot be started. The
    // process reads `standardInput` on its standard input (from an anonymous
    // file made for it, so nothing here waits for it to read).
    static std::unique_ptr<ShareProcess> start (const juce::File& program, const juce::StringArray& arguments,
                                                const std::string& standardInput, juce::String& error);
    // Takes over a started process and the read end of its output pipe.
    ShareProcess (int pid, int output);
    ~ShareProcess();

    ShareProcess (const ShareProcess&) = delete;
    ShareProcess& operator= (const ShareProcess&) = delete;

    // Reads what is there without waiting and appends the complete lines
    // (without their newline). False once the output has ended.
    bool readLines (std::vector<std::string>& lines);

    // The read end of the output pipe, to wait on with poll().
    int outputHandle() const { return output; }

    // Asks the process to stop, as SIGTERM does for this program: it leaves
    // no partial file.
    void requestStop();

    // Waits for the process to end: "" when it exited with `exitCode`, else
    // how it ended ("killed by signal 9").
    juce::String wait (int& exitCode);

private:
    int pid = -1, output = -1;
    bool ended = false;
    int status = 0;
    std::string partial; // of a line not yet complete
};

// Asks a process started as a share to end with its parent: a parent that
// is killed leaves no process rendering on its own (Linux only; elsewhere a
// share notices the closed pipe at its next report).
void endWithParent();
