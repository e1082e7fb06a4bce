/*
 * Finds the width of the terminal on stderr by asking the system first, so that output sent to a
 * file or pipe falls back on the environment and then on a fixed width.
 */
#include "TerminalWidth.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include "WindowsApi.h"
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace TerminalWidth
{
int ofStderr()
{
#if JUCE_WINDOWS
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // Both edges are inclusive: columns 0 to 119 are 120.
    if (GetConsoleScreenBufferInfo (GetStdHandle (STD_ERROR_HANDLE), &info) != 0)
        return std::max (1, (int) (info.srWindow.Right - info.srWindow.Left + 1));
#else
    winsize size{};
    if (::ioctl (STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return (int) size.ws_col;
#endif
    const auto columns = juce::SystemStats::getEnvironmentVariable ("COLUMNS", {}).getIntValue();
    return columns > 0 ? columns : 80;
}
} // namespace TerminalWidth
