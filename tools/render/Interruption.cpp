#include "Interruption.h"

#include <csignal>

namespace Interruption
{
namespace
{
// A signal handler can only reach a flag of static storage.
volatile std::sig_atomic_t flag = 0;

extern "C" void onSignal (int)
{
    flag = 1;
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
    return flag != 0;
}
} // namespace Interruption
