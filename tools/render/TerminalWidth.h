#pragma once

// The columns of the terminal that stderr is, read each time (the window may
// be resized during a run): its window size, else $COLUMNS, else 80.
namespace TerminalWidth
{
int ofStderr();
}
