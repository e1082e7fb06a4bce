#pragma once

#include <memory>

// Sends key events to the X window that a window is embedded in, through
// its own connection to the X server. libX11 is loaded at run time (as the
// framework loads it), so the plug-in links nothing of X. Free of the
// framework: X's headers and JUCE's clash in their names.
class X11KeySender
{
public:
    struct Modifiers
    {
        bool shift = false, control = false, alt = false;
    };

    // nullptr when libX11 or the display cannot be opened.
    static std::unique_ptr<X11KeySender> open();
    virtual ~X11KeySender() = default;

    // The window that `child` is embedded in, or 0 when it is a top-level
    // window (its parent is the screen's root) or unknown.
    virtual unsigned long parentOf (unsigned long child) = 0;

    // Sends a press or release of `keysym` with `modifiers` to `window`; false
    // when the keyboard has no key for it.
    virtual bool send (unsigned long window, unsigned long keysym, Modifiers modifiers, bool press) = 0;
};
