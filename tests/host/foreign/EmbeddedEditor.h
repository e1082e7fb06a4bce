#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>
#include <vector>

// The host's own window's events, served by the host's side of the loop: the
// key events that reach the host's window (the ones the plug-in hands on), as
// "press ctrl+s" or "release space", in order.
struct HostWindowEvents
{
    void drain (Display* display)
    {
        XSync (display, False);
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type != KeyPress && event.type != KeyRelease)
                continue;
            std::string name = event.type == KeyPress ? "press " : "release ";
            const auto state = event.xkey.state;
            if ((state & ControlMask) != 0)
                name += "ctrl+";
            if ((state & Mod1Mask) != 0)
                name += "alt+";
            if ((state & ShiftMask) != 0)
                name += "shift+";
            const char* symbol = XKeysymToString (XLookupKeysym (&event.xkey, 0));
            name += symbol != nullptr ? symbol : "?";
            keys.push_back (name);
        }
    }

    std::vector<std::string> keys;
};

// One plug-in's editor embedded into a host's plain X window through the
// plug-in format's own embedding interface, with the host's side of the
// event loop. Everything runs on the calling thread.
class EmbeddedEditor
{
public:
    virtual ~EmbeddedEditor() = default;

    // Opens the editor inside `window`, resizing the window to the editor.
    // An error text, or empty on success.
    virtual std::string open (Window window, int& width, int& height) = 0;
    virtual void close() = 0;

    // Serves the plug-in's file descriptors, timers or idle calls for about
    // this long.
    virtual void pump (int milliseconds) = 0;

    // The parameter's current value as the plug-in shows it as text ("250").
    virtual std::string valueText (const std::string& title) = 0;

    // The host imposes a size on the open editor (LV2: the UI's resize
    // interface, as Ardour's window does when its own strip grows); false
    // when the format's editor has no such interface here.
    virtual bool impose (int width, int height) = 0;

    // The editor scale ("scale_fac_id") in the plug-in's saved state, as
    // text; empty when the state has none or it is not read.
    virtual std::string savedScale() = 0;

    // The values the plug-in sent to the host as "TITLE TEXT", in order;
    // empty for a format whose editor never writes to the host.
    virtual std::vector<std::string> edits() = 0;

    HostWindowEvents hostWindow;
};

// Loads the bundle, creates the plug-in and connects what the format needs;
// nullptr and `error` set on failure.
std::unique_ptr<EmbeddedEditor> createVst3Editor (Display* display, const std::string& bundle, std::string& error);
std::unique_ptr<EmbeddedEditor> createLv2Editor (Display* display, const std::string& bundle, std::string& error);

// What both create functions do: makes the format's editor for `display` and
// loads the bundle into it with its load(), which returns an error text.
template <typename Editor>
std::unique_ptr<EmbeddedEditor> loadEditor (Display* display, const std::string& bundle, std::string& error)
{
    auto editor = std::make_unique<Editor> (display);
    error = editor->load (bundle);
    if (! error.empty())
        return nullptr;
    return editor;
}
