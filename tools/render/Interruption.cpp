#include "Interruption.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

namespace Interruption
{
namespace
{
// A signal handler can only reach a flag of static storage; a lock-free
// atomic may be set there and read by every rendering thread.
std::atomic<bool> flag{ false };
static_assert (std::atomic<bool>::is_always_lock_free);

// The errno of the failed write to stdout or stderr, when that stopped the
// run; set and read on the message thread only.
int outputError = 0;
bool outputFailed = false;
const char* failedStream = "";

extern "C" void onSignal (int)
{
    flag.store (true);
}
} // namespace

void catchSignals()
{
    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);
#ifdef SIGHUP
    std::signal (SIGHUP, onSignal);
#endif
#ifdef SIGPIPE
    // A write to a closed pipe fails with EPIPE instead of ending the process.
    std::signal (SIGPIPE, SIG_IGN);
#endif
}

bool requested()
{
    return flag.load();
}

void checkOutputStreams()
{
    if (outputFailed)
        return;
    const int error = errno; // of the write that failed, the last call to set it
    const bool out = std::cout.fail(), err = std::cerr.fail();
    if (! out && ! err)
        return;
    outputFailed = true;
    outputError = error;
    failedStream = out ? "standard output" : "standard error";
    flag.store (true);
}

juce::String reason()
{
    if (! outputFailed)
        return "interrupted";
    return juce::String ("cannot write to ") + failedStream +
           (outputError != 0 ? " (" + juce::String (std::strerror (outputError)) + ")" : juce::String());
}

int exitCode()
{
    if (! outputFailed)
        return 130;
    return outputError == EPIPE ? 141 : 1;
}
} // namespace Interruption
