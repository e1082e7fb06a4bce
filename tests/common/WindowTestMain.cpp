// Entry point of the tests that open the editor in a real window: on Linux a
// private X server is started before the framework connects to a display (it
// reads DISPLAY once, at its first connection), so windows never appear on a
// developer's desktop and programs running side by side never share one,
// and the program runs with a private HOME (common/PrivateHome.h).

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "PrivateHome.h"

#if ! defined(_WIN32)
#include "common/XvfbServer.h"

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#endif

int main (int argc, char** argv)
{
#if ! defined(_WIN32)
    const PrivateHome home;
#endif
    testing::InitGoogleTest (&argc, argv);
#if ! defined(_WIN32)
    // Listing the tests opens no window.
    std::unique_ptr<XvfbServer> display;
    if (! testing::GTEST_FLAG (list_tests))
        display = std::make_unique<XvfbServer>();
    if (display != nullptr && ! display->running())
    {
        std::cerr << "Xvfb could not be started: install the xvfb package\n";
        return 1;
    }

    // A bare X server has no window manager, so the framework asks for
    // properties that do not exist there. In an application the framework
    // installs a handler that ignores such errors; in a plug-in's code, as
    // here, it leaves Xlib's default, which ends the process. Do as an
    // application does.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
#endif
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
