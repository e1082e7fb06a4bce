// halvern-foreign-host: embeds the built Halvern.vst3's editor the way a
// host that is not built on JUCE does (Ardour, say): a plain X window made
// with Xlib, the plug-in's IPlugView attached to that window's ID, the
// host's own run loop serving the plug-in's file descriptors and timers
// through Linux::IRunLoop. It then gives the X focus to that window, as a
// window manager does, and drives the editor with input synthesised through
// XTest, like a user. With --host-keeps-focus it behaves like a toolkit that
// puts the keyboard focus back on its own window whenever it moves away:
//
//   halvern-foreign-host --plugin BUNDLE --at X,Y --type TEXT
//                        [--commit return|click] [--away X,Y] [--param TITLE]
//                        [--host-keeps-focus]
//
// double-clicks at X,Y (editor coordinates), types TEXT and commits with the
// Return key or with a click at the --away point. Prints one line per
// finding: "edit TITLE TEXT" for every value the plug-in sends the host,
// "value TITLE TEXT" for the parameter afterwards, "after-more-typing TITLE
// TEXT" once more keys went to the closed entry, and "difference D": how far
// (mean absolute difference per channel, 0 … 255) the window is from a
// freshly opened editor showing the same values. Exits 0 when every step
// ran, 1 when a step failed, 2 on bad arguments.
//
// Uses only Xlib, XTest and the VST3 SDK's interface headers.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// An array parameter is really a pointer, but sizeof names the type TUID and not the parameter, so
// all 16 bytes are compared.
bool sameIid (const TUID a, const TUID b)
{
    return std::memcmp (a, b, sizeof (TUID)) == 0;
}

// Turns zero-terminated UTF-16 into ASCII for printing. Every unit from 128 up becomes one
// question mark, so a character stored as a surrogate pair gives two.
std::string narrow (const Vst::TChar* text)
{
    std::string s;
    for (; *text != 0; ++text)
        s += *text < 128 ? (char) *text : '?';
    return s;
}

// Objects owned by the host for the whole run: reference counts are kept
// for the plug-in's sake, the host deletes nothing through them.
#define HOST_OBJECT_REFCOUNT                                                                                           \
    uint32 PLUGIN_API addRef() override                                                                                \
    {                                                                                                                  \
        return ++references;                                                                                           \
    }                                                                                                                  \
    uint32 PLUGIN_API release() override                                                                               \
    {                                                                                                                  \
        return --references;                                                                                           \
    }                                                                                                                  \
    uint32 references = 1;

// The context handed to the component's and the controller's initialize. It offers a name and
// nothing else: a plug-in that asks it to create an object is refused.
class HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char* text = "halvern-foreign-host";
        // The assignment happens before the test, so the terminating zero is copied too: 20
        // characters and the zero, well inside the 128 units of String128.
        for (int i = 0;; ++i)
            if ((name[i] = (Vst::TChar) text[i]) == 0)
                break;
        return kResultOk;
    }
    // The pointer is cleared before refusing, so the caller does not find a stale value in it.
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (sameIid (iid, FUnknown_iid) || sameIid (iid, Vst::IHostApplication_iid))
        {
            // An interface handed out by queryInterface carries a reference that the caller must
            // release.
            addRef();
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    HOST_OBJECT_REFCOUNT
};

// Records every value the plug-in sends, as a host's automation would.
class ComponentHandler : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        // Values are kept normalised and in order of arrival, one entry per call even when a value
        // repeats. Turning them into text waits until main prints them.
        edits.emplace_back (id, value);
        return kResultOk;
    }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (sameIid (iid, FUnknown_iid) || sameIid (iid, Vst::IComponentHandler_iid))
        {
            addRef();
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    HOST_OBJECT_REFCOUNT

    std::vector<std::pair<Vst::ParamID, Vst::ParamValue>> edits;
};

// The host's window frame and run loop: resizes the X window when the
// plug-in asks, and serves the plug-in's descriptors and timers from pump().
class PlugFrame : public IPlugFrame, public Linux::IRunLoop
{
public:
    PlugFrame (Display* d, Window w)
        : display (d)
        , window (w)
    {
    }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        // The X window gets its new size, and XSync waits for the server to have handled it,
        // before onSize tells the view. The view therefore lays itself out in a window that is
        // already that large.
        XResizeWindow (display, window, (unsigned) size->getWidth(), (unsigned) size->getHeight());
        XSync (display, False);
        view->onSize (size);
        return kResultOk;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        // No reference is taken: the handler must stay alive until it is unregistered. One handler
        // may be listed for several descriptors, each with its own row.
        handlers.push_back ({ handler, fd });
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        // Removes every row of this handler, whatever its descriptor.
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(),
                                        [handler] (const Handler& h) { return h.handler == handler; }),
                        handlers.end());
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        // The first call comes one full interval after registration: a 20 ms timer registered at
        // 1000 is due at 1020.
        timers.push_back ({ handler, ms, now() + (double) ms });
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (
            std::remove_if (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; }),
            timers.end());
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        // Both bases derive from FUnknown, so a request for it must name one of them, and it is
        // always IPlugFrame. The casts matter because the two base parts lie at different
        // addresses, and a plain this stored through void** would not be adjusted.
        if (sameIid (iid, FUnknown_iid) || sameIid (iid, IPlugFrame_iid))
        {
            addRef();
            *object = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }
        // This is how the plug-in finds the run loop: it gets the frame through setFrame and
        // queries it for IRunLoop.
        if (sameIid (iid, Linux::IRunLoop_iid))
        {
            addRef();
            *object = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // One pair of overrides serves both bases, so references taken through either interface share
    // one count. Reaching zero deletes nothing, since the frame is a local of main.
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

    // A host like a toolkit that keeps the keyboard focus on its own
    // window: whenever the focus moves elsewhere, it takes it back.
    bool keepsFocus = false;
    // Counts the corrections made by pump; main prints it when the option is set.
    int focusTakenBack = 0;

    // Runs the plug-in's side of the event loop for this long.
    void pump (int milliseconds)
    {
        // The deadline is tested after the X queue and the focus have been handled, but before
        // descriptors and timers. A call with 0 therefore does one round of X work and calls no
        // handler.
        const double end = now() + milliseconds;
        for (;;)
        {
            // XSync sends what is queued and brings in the events the server has sent back. They
            // are read and dropped, because nothing here acts on them and the queue would
            // otherwise grow.
            XSync (display, False);
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }
            if (keepsFocus)
            {
                Window focus = 0;
                int revert = 0;
                // The focus is asked for on every pass instead of waiting for focus events. A pass
                // waits at most 5 ms, so the focus returns soon after it moves.
                XGetInputFocus (display, &focus, &revert);
                // Anything but the host's own window counts as elsewhere, including a child window
                // that the plug-in has put inside it.
                if (focus != window)
                {
                    XSetInputFocus (display, window, RevertToParent, CurrentTime);
                    XSync (display, False);
                    ++focusTakenBack;
                }
            }

            // The earliest of the deadline and all timers' due times, so that waiting for a
            // descriptor does not oversleep a timer.
            double wake = end;
            for (const auto& t : timers)
                wake = std::min (wake, t.due);
            const double current = now();
            if (current >= end)
                return;

            std::vector<pollfd> fds;
            for (const auto& h : handlers)
                fds.push_back ({ h.fd, POLLIN, 0 });
            // The wait is held between 0 and 5 ms: a timer due in 12 ms gives 5, one overdue by 3
            // ms gives 0. The lower bound matters because a negative timeout makes poll wait
            // without limit. With no descriptors registered this is just a short sleep.
            poll (fds.data(), (nfds_t) fds.size(), (int) std::max (0.0, std::min (wake - current, 5.0)));

            // Hang-ups and errors are passed on as well as data, since poll reports them unasked
            // and would return at once on every pass if nobody dealt with them.
            for (const auto& fd : fds)
                if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                {
                    // The handler may unregister itself, or another, on the way.
                    const auto copy = handlers;
                    // Walking the copy stays valid when a callback changes the list, and
                    // isRegistered asks the live list, so a handler removed by an earlier callback
                    // is not called.
                    for (const auto& h : copy)
                        if (h.fd == fd.fd && isRegistered (h.handler))
                            h.handler->onFDIsSet (fd.fd);
                }

            // One time is taken for the whole round, so slow callbacks do not make further timers
            // due within it.
            const auto due = now();
            const auto copy = timers;
            for (const auto& t : copy)
                if (t.due <= due)
                {
                    // The next due time is set before the callback and counts from now, not from
                    // the missed time. A 10 ms timer due at 100 but served at 135 fires once and
                    // is next due at 145, with no burst to catch up. The live entry is looked up
                    // because t is only a copy.
                    for (auto& live : timers)
                        if (live.handler == t.handler)
                            live.due = due + (double) live.interval;
                    t.handler->onTimer();
                }
        }
    }

private:
    struct Handler
    {
        Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval interval;
        // An absolute time in milliseconds on the clock of now().
        double due;
    };

    bool isRegistered (Linux::IEventHandler* handler) const
    {
        return std::any_of (handlers.begin(), handlers.end(),
                            [handler] (const Handler& h) { return h.handler == handler; });
    }

    // The steady clock never jumps when the system time is set, so deadlines and timers hold.
    // Fractions of a millisecond are kept.
    static double now()
    {
        using namespace std::chrono;
        return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
    }

    Display* display;
    Window window;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
    uint32 references = 1;
};

// Defaults double as marks for missing arguments: an empty bundle or text, or an x of -1, makes
// parse fail. The away point and the parameter title have usable defaults instead.
struct Options
{
    std::string bundle;
    int x = -1, y = -1;
    std::string text;
    bool commitByClick = false;
    int awayX = 210, awayY = 30;
    std::string param = "Frequency";
    bool hostKeepsFocus = false;
};

bool parsePoint (const char* text, int& x, int& y)
{
    // Both numbers must be present and not negative, so "12" and "-1,5" are refused. The outputs
    // may have been written even when the result is false.
    return std::sscanf (text, "%d,%d", &x, &y) == 2 && x >= 0 && y >= 0;
}

bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // An option that needs a value but comes last matches no branch and ends in the final else
        // as a bad argument. The value itself is not inspected, so --type accepts a negative
        // number such as -12.
        const bool hasValue = i + 1 < argc;
        if (a == "--plugin" && hasValue)
            options.bundle = argv[++i];
        else if (a == "--at" && hasValue)
        {
            if (! parsePoint (argv[++i], options.x, options.y))
                return false;
        }
        else if (a == "--away" && hasValue)
        {
            if (! parsePoint (argv[++i], options.awayX, options.awayY))
                return false;
        }
        else if (a == "--type" && hasValue)
            options.text = argv[++i];
        else if (a == "--host-keeps-focus")
            options.hostKeepsFocus = true;
        else if (a == "--param" && hasValue)
            options.param = argv[++i];
        else if (a == "--commit" && hasValue)
        {
            const std::string how = argv[++i];
            // A misspelt way to commit is refused, not silently treated as the Return key.
            if (how != "return" && how != "click")
                return false;
            options.commitByClick = how == "click";
        }
        else
            return false;
    }
    // Testing x is enough for the point, because parsePoint accepts x and y only together.
    return ! options.bundle.empty() && options.x >= 0 && ! options.text.empty();
}

// Trailing slashes are dropped first, as the name after the last slash would otherwise be empty:
// "/a/Halvern.vst3/" gives "/a/Halvern.vst3/Contents/x86_64-linux/Halvern.so". A path without a
// slash also works, since npos + 1 wraps to 0.
std::string sharedObject (std::string bundle)
{
    while (! bundle.empty() && bundle.back() == '/')
        bundle.pop_back();
    auto stem = bundle.substr (bundle.find_last_of ('/') + 1);
    stem = stem.substr (0, stem.rfind (".vst3"));
    return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

// Returns the exit code for a failed step, so main can report and leave in one statement.
int fail (const char* what)
{
    std::fprintf (stderr, "halvern-foreign-host: %s\n", what);
    return 1;
}

// The window's pixels as 0xRRGGBB, row by row.
std::vector<unsigned long> grab (Display* display, Window window, int w, int h)
{
    std::vector<unsigned long> pixels;
    // Reading a window includes what its child windows show, so an editor drawn in a child of the
    // host's window is captured. A failed read gives an empty list, which the callers handle.
    XImage* image = XGetImage (display, window, 0, 0, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back (XGetPixel (image, x, y) & 0xffffff);
    XDestroyImage (image);
    return pixels;
}

double meanDifference (const std::vector<unsigned long>& a, const std::vector<unsigned long>& b)
{
    // Pictures that cannot be compared give 255, the greatest possible difference, so a failed
    // grab never passes for a match.
    if (a.size() != b.size() || a.empty())
        return 255.0;
    double sum = 0.0;
    // Each channel is taken out and made signed before subtracting, as unsigned values would wrap.
    // For one pixel, 0x102030 against 0x102036 differs by 6 in one of three channels, which gives
    // 2.0.
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : { 0, 8, 16 })
            sum += std::abs ((int) ((a[i] >> shift) & 0xff) - (int) ((b[i] >> shift) & 0xff));
    return sum / (3.0 * (double) a.size());
}

// One opening of the editor in the host's window, holding the view from open to close. Sessions
// follow one another and must not overlap, because they share the window and the frame.
class Session
{
public:
    Session (Display* d, Window w, PlugFrame& f, Vst::IEditController& c)
        : display (d)
        , window (w)
        , frame (f)
        , controller (c)
    {
    }

    ~Session() { close(); }

    bool open()
    {
        view = controller.createView (Vst::ViewType::kEditor);
        if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
            return false;
        // The frame is set before attaching, so that the run loop and resizeView can be reached
        // while the plug-in builds its window.
        view->setFrame (&frame);
        ViewRect rect;
        // The window takes the editor's size before the editor moves in. main uses the stored
        // width and height for its pictures.
        if (view->getSize (&rect) == kResultOk)
        {
            width = rect.getWidth();
            height = rect.getHeight();
            XResizeWindow (display, window, (unsigned) width, (unsigned) height);
            XSync (display, False);
        }
        // The window's ID itself travels in the pointer argument; it is not the address of a
        // variable.
        return view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) == kResultOk;
    }

    void close()
    {
        // Makes a second call harmless: main closes the first session itself, and its destructor
        // calls this again.
        if (view == nullptr)
            return;
        // The view leaves the window while it can still reach the frame, then loses the frame, and
        // only then is its reference given up.
        view->removed();
        view->setFrame (nullptr);
        view->release();
        view = nullptr;
        // Gives work the plug-in still has waiting on its timers or descriptors time to run before
        // the window is used again or destroyed.
        frame.pump (100);
    }

    int width = 0, height = 0;

private:
    Display* display;
    Window window;
    PlugFrame& frame;
    Vst::IEditController& controller;
    IPlugView* view = nullptr;
};

// Synthesised input, as the X server delivers a user's.
class Input
{
public:
    Input (Display* d, Window w, PlugFrame& f)
        : display (d)
        , window (w)
        , frame (f)
    {
    }

    void moveTo (int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child;
        // XTest moves the pointer in screen coordinates, so the editor's point is translated
        // first. The result holds wherever a window manager has placed the window.
        XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent (display, DefaultScreen (display), rootX, rootY, CurrentTime);
        XFlush (display);
        frame.pump (60);
    }

    void click (int clicks)
    {
        // Presses come about 60 ms apart, close enough together to count as a double-click when
        // two are asked for. The longer wait after the last release lets the editor react before
        // further input follows.
        for (int i = 0; i < clicks; ++i)
        {
            XTestFakeButtonEvent (display, 1, True, CurrentTime);
            XFlush (display);
            frame.pump (30);
            XTestFakeButtonEvent (display, 1, False, CurrentTime);
            XFlush (display);
            frame.pump (30);
        }
        frame.pump (300);
    }

    void key (const char* name)
    {
        // Takes an X keysym name such as "Return" and finds its key on the current keyboard map.
        // The event names no window: the server delivers it according to the focus, which is why
        // main sets the focus before typing.
        const auto code = XKeysymToKeycode (display, XStringToKeysym (name));
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XFlush (display);
        frame.pump (30);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XFlush (display);
        frame.pump (30);
    }

    void type (const std::string& text)
    {
        for (const char c : text)
        {
            // Letters and digits are their own keysym names, while the point and the minus sign
            // have words. "-1.5" is sent as minus, 1, period, 5.
            const char name[2] = { c, 0 };
            key (c == '.' ? "period" : c == '-' ? "minus" : name);
        }
    }

private:
    Display* display;
    Window window;
    PlugFrame& frame;
};

// Owns the loaded library and everything created from it. Members stay null until load reaches
// them, so the destructor can also clean up after a load that stopped halfway.
struct Plugin
{
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;

    ~Plugin()
    {
        // The two sides are separated while both still exist. load connects them only once both
        // points are found, so one alone needs no disconnecting.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        // These references came from queryInterface and are separate from those on the component
        // and the controller, which are released further down.
        for (FUnknown* o : { (FUnknown*) componentPoint, (FUnknown*) controllerPoint })
            if (o != nullptr)
                o->release();
        if (controller != nullptr)
        {
            // The controller lets go of the host's handler before it is shut down.
            controller->setComponentHandler (nullptr);
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        if (factory != nullptr)
            factory->release();
        // The library goes last, because the code of every object released above lives in it.
        if (library != nullptr)
        {
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                exit();
            dlclose (library);
        }
    }

    // Loads the bundle, creates its component and edit controller and
    // connects them, as a host does.
    const char* load (const std::string& bundle, FUnknown* host)
    {
        // RTLD_NOW resolves all symbols here, so an unresolved one is reported as a failed load
        // and does not end the run in a later call. RTLD_LOCAL keeps the plug-in's symbols from
        // being used by libraries loaded afterwards.
        library = dlopen (sharedObject (bundle).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return "cannot open the bundle's shared object";
        auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
        auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (library, "GetPluginFactory"));
        // The order of the tests matters: the module's entry function must have succeeded before
        // the factory is asked for.
        if (entry == nullptr || getFactory == nullptr || ! entry (library) || (factory = getFactory()) == nullptr)
            return "the bundle has no usable factory";

        // Takes the first audio class that yields a component. If creating one fails, the pointer
        // stays null and the search goes on.
        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, "Audio Module Class") == 0)
                factory->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
        }
        if (component == nullptr || component->initialize (host) != kResultOk)
            return "cannot create the plug-in's component";

        TUID controllerId;
        // The component names its controller's class, and the same factory then creates it as a
        // separate object with its own initialize.
        if (component->getControllerClassId (controllerId) != kResultOk ||
            factory->createInstance (controllerId, Vst::IEditController_iid, reinterpret_cast<void**> (&controller)) !=
                kResultOk ||
            controller == nullptr || controller->initialize (host) != kResultOk)
            return "cannot create the plug-in's edit controller";

        component->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&controllerPoint));
        if (componentPoint == nullptr || controllerPoint == nullptr)
            return "the component and controller cannot be connected";
        // Each call tells only one side about the other, so both are needed for messages to pass
        // in both directions.
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        // Null means success; every other result is the text that main prints.
        return nullptr;
    }

    // The parameter's ID by its title, and its value text.
    bool find (const std::string& title, Vst::ParamID& id) const
    {
        // The title must match exactly, and the first match wins. When there is none, id is left
        // as it was.
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info;
            if (controller->getParameterInfo (i, info) == kResultOk && narrow (info.title) == title)
            {
                id = info.id;
                return true;
            }
        }
        return false;
    }

    std::string text (Vst::ParamID id, Vst::ParamValue value) const
    {
        // Starts as all zeros, so if the controller writes nothing the result is an empty string
        // and not stray memory.
        Vst::String128 text{};
        controller->getParamStringByValue (id, value, text);
        return narrow (text);
    }

    std::string title (Vst::ParamID id) const
    {
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info;
            if (controller->getParameterInfo (i, info) == kResultOk && info.id == id)
                return narrow (info.title);
        }
        // An ID that the controller does not list is still printed, for instance as "#7", so no
        // recorded edit is lost.
        return "#" + std::to_string (id);
    }
};
} // namespace

// Sets up the X window first, then the plug-in, then a first editor that receives the input, and
// last a second editor as the reference picture. All waiting after setup goes through
// PlugFrame::pump, because a plain sleep would stop the plug-in's timers and descriptors.
int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr, "usage: halvern-foreign-host --plugin BUNDLE --at X,Y --type TEXT "
                              "[--commit return|click] [--away X,Y] [--param TITLE] [--host-keeps-focus]\n");
        return 2;
    }

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return fail ("no X display");
    int event = 0, error = 0, major = 0, minor = 0;
    // The call insists on all four output arguments; only its result is used.
    if (! XTestQueryExtension (display, &event, &error, &major, &minor))
        return fail ("the X server lacks XTest");

    // Atoms every desktop with a window manager has; the plug-in looks them
    // up without creating them.
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    // The host's window: plain Xlib, no toolkit.
    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 60, 60, 420, 436, 0, 0, 0);
    // Chosen before mapping, or the MapNotify awaited below might never be delivered.
    XSelectInput (display, window, StructureNotifyMask);
    XStoreName (display, window, "foreign host");
    XMapWindow (display, window);
    // Setting the focus to a window that is not viewable is an X error, and so is reading its
    // pixels, so nothing goes on until the window is mapped. The plug-in is not loaded yet, so
    // blocking here holds up none of its work.
    for (XEvent e;;)
    {
        XNextEvent (display, &e);
        if (e.type == MapNotify)
            break;
    }

    // The plug-in keeps pointers to these host objects. Locals are destroyed in reverse order, so
    // plugin, declared last, goes before them.
    HostApplication host;
    ComponentHandler handler;
    PlugFrame frame (display, window);
    Plugin plugin;
    if (const char* problem = plugin.load (options.bundle, &host))
        return fail (problem);
    // Set before the editor opens, so that no edit goes unrecorded.
    plugin.controller->setComponentHandler (&handler);

    Vst::ParamID watched = 0;
    if (! plugin.find (options.param, watched))
        return fail ("no parameter with that title");

    int width = 0, height = 0;
    {
        // The inner block ends both sessions before the window is destroyed and the display
        // closed.
        Session session (display, window, frame, *plugin.controller);
        if (! session.open())
            return fail ("the editor cannot be attached to the window");
        width = session.width;
        height = session.height;
        std::printf ("opened %dx%d\n", width, height);

        // On screen: the window no longer shows only its black background.
        for (int wait = 0; wait < 100; ++wait)
        {
            // Waits up to 100 times 100 ms, about ten seconds. A failed grab is an empty list and
            // counts as still black; if nothing appears in that time, the run goes on and the
            // printed findings show the outcome.
            frame.pump (100);
            const auto pixels = grab (display, window, width, height);
            if (std::any_of (pixels.begin(), pixels.end(), [] (unsigned long p) { return p != 0; }))
                break;
        }

        // The window manager's part: the host's window gets the focus.
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        // Switched on only after the host has taken the focus itself, so that first step does not
        // count as taking it back.
        frame.keepsFocus = options.hostKeepsFocus;
        frame.pump (600);

        Input input (display, window, frame);
        input.moveTo (options.x, options.y);
        // The double-click opens the entry at that point, and the keys that follow go into it.
        input.click (2);
        input.type (options.text);
        if (options.commitByClick)
        {
            input.moveTo (options.awayX, options.awayY);
            input.click (1);
        }
        else
            input.key ("Return");
        frame.pump (300);

        // Printed before the extra typing below, so these lines hold only edits made up to the
        // commit.
        for (const auto& [id, value] : handler.edits)
            std::printf ("edit %s %s\n", plugin.title (id).c_str(), plugin.text (id, value).c_str());
        // Read from the controller and not from the last recorded edit, so a disagreement between
        // the two becomes visible.
        std::printf ("value %s %s\n", options.param.c_str(),
                     plugin.text (watched, plugin.controller->getParamNormalized (watched)).c_str());

        // Taken before more keys are sent, so the picture shows the editor just as the commit left
        // it.
        const auto committed = grab (display, window, width, height);

        // Keys for a closed entry go nowhere.
        input.moveTo (options.x, options.y);
        // The pointer returns to the field, but without a click, so no entry is opened. If the
        // keys still reached the parameter, its value in the next output line would differ.
        input.type ("9");
        input.key ("Return");
        frame.pump (200);
        std::printf ("after-more-typing %s %s\n", options.param.c_str(),
                     plugin.text (watched, plugin.controller->getParamNormalized (watched)).c_str());

        // The first editor has to leave the window before the second is attached to it.
        session.close();

        Session fresh (display, window, frame, *plugin.controller);
        if (! fresh.open())
            return fail ("the editor cannot be opened again");
        frame.pump (600);
        // Both pictures use the first session's size, so they have the same number of pixels.
        // Anything the first editor left on screen that a new one does not draw raises the result.
        std::printf ("difference %.3f\n", meanDifference (committed, grab (display, window, width, height)));
        if (options.hostKeepsFocus)
            std::printf ("focus taken back %d times\n", frame.focusTakenBack);
    }

    // The findings are written out before teardown starts, so trouble while closing down cannot
    // lose them.
    std::fflush (stdout);
    XDestroyWindow (display, window);
    XCloseDisplay (display);
    return 0;
}
