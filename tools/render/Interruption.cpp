#include "Interruption.h"

#include <atomic>
#include <csignal>

namespace Interruption
{
namespace
{
// A signal handler can only reach a flag of static storage; a lock-free
// atomic may be set there and read by every rendering thread.
std::atomic<bool> flag{ false };
static_assert (std::atomic<bool>::is_always_lock_free);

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
}

bool requested()
{
    return flag.load();
}
} // namespace Interruption
