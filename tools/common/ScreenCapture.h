#pragma once

#include <juce_graphics/juce_graphics.h>

// What the X server shows inside a top-level window, read from the screen
// through a connection of its own, so the picture is the one a user sees and
// not a repaint by the program that owns the window.
namespace ScreenCapture
{
// An invalid image when there is no display or the window is not mapped.
juce::Image grabWindow (void* nativeWindowHandle);

// The first mapped top-level window with this title, waiting up to
// timeoutMs for it to appear; nullptr when none does.
void* findWindowNamed (const juce::String& title, int timeoutMs);

// The process that owns a window, from its _NET_WM_PID (JUCE on Linux and
// Wine both set it); 0 when unknown. A Windows program under Wine runs in a
// process of its own, not in the `wine` process that started it.
int windowProcessId (void* nativeWindowHandle);
} // namespace ScreenCapture
