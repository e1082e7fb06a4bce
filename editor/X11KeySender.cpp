/*
 * Delivers synthetic key events to another X window, using libX11 functions looked up at run time
 * and a display connection of its own. open() hands out a Sender only after start() has loaded the
 * library, found each function and connected, so the other methods use the pointers and the
 * display without checking them again. On platforms without this code open() yields nullptr, the
 * same answer as a failed start.
 */
#include "X11KeySender.h"

#if defined(__linux__) || defined(__FreeBSD__)

#include <X11/Xlib.h>

#include <dlfcn.h>

namespace
{
// The few libX11 functions used, looked up once.
struct Xlib
{
    void* library = nullptr;
    // decltype takes only the type from the X header, so these pointers create no link-time need
    // for libX11.
    decltype (&XOpenDisplay) openDisplay = nullptr;
    decltype (&XCloseDisplay) closeDisplay = nullptr;
    decltype (&XQueryTree) queryTree = nullptr;
    decltype (&XFree) free = nullptr;
    decltype (&XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype (&XSendEvent) sendEvent = nullptr;
    decltype (&XFlush) flush = nullptr;

    template <typename Function>
    bool find (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));
        return function != nullptr;
    }

    bool load()
    {
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        // The chain stops at the first function not found; the destructor still unloads the
        // library then.
        return library != nullptr && find (openDisplay, "XOpenDisplay") && find (closeDisplay, "XCloseDisplay") &&
               find (queryTree, "XQueryTree") && find (free, "XFree") && find (keysymToKeycode, "XKeysymToKeycode") &&
               find (sendEvent, "XSendEvent") && find (flush, "XFlush");
    }

    ~Xlib()
    {
        if (library != nullptr)
            dlclose (library);
    }
};

class Sender final : public X11KeySender
{
public:
    bool start() { return x.load() && (display = x.openDisplay (nullptr)) != nullptr; }

    ~Sender() override
    {
        // This body runs before the member x is destroyed, so the connection closes while libX11
        // is still loaded.
        if (display != nullptr)
            x.closeDisplay (display);
    }

    unsigned long parentOf (unsigned long child) override
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (x.queryTree (display, (::Window) child, &root, &parent, &children, &count) == 0)
            return 0;
        // Xlib allocates the child list, which must be freed although only the parent is wanted.
        if (children != nullptr)
            x.free (children);
        return parent == root ? 0 : parent;
    }

    bool send (unsigned long window, unsigned long keysym, Modifiers modifiers, bool press) override
    {
        const auto code = x.keysymToKeycode (display, (KeySym) keysym);
        if (code == 0)
            return false;

        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // Asked only for the root window that the event names; root stays 0 if the query fails.
        if (x.queryTree (display, (::Window) window, &root, &parent, &children, &count) != 0 && children != nullptr)
            x.free (children);

        XEvent event{};
        auto& key = event.xkey;
        key.type = press ? KeyPress : KeyRelease;
        key.display = display;
        key.window = (::Window) window;
        key.root = root;
        key.subwindow = 0;
        key.time = CurrentTime;
        key.state = (modifiers.shift ? ShiftMask : 0u) | (modifiers.control ? ControlMask : 0u) |
                    (modifiers.alt ? Mod1Mask : 0u);
        key.keycode = code;
        key.same_screen = True;
        // False keeps the event from propagating to ancestor windows when no client has selected
        // this mask on the window.
        x.sendEvent (display, (::Window) window, False, press ? KeyPressMask : KeyReleaseMask, &event);
        // XSendEvent only queues the request, so without the flush the key could sit in the output
        // buffer.
        x.flush (display);
        return true;
    }

private:
    Xlib x;
    Display* display = nullptr;
};
} // namespace

std::unique_ptr<X11KeySender> X11KeySender::open()
{
    auto sender = std::make_unique<Sender>();
    if (! sender->start())
        return nullptr;
    return sender;
}

#else

std::unique_ptr<X11KeySender> X11KeySender::open()
{
    return nullptr;
}

#endif
