#pragma once

// SIGINT, SIGTERM and SIGHUP stop a render at the next block instead of
// ending the process, so that no partial file is left behind.
namespace Interruption
{
void catchSignals();
bool requested();
} // namespace Interruption
