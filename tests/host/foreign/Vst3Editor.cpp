// The VST3 side of halvern-foreign-host: the bundle's component and edit
// controller created and connected as a host does, the IPlugView attached to
// the host's X window ID, and Linux::IRunLoop served by the host.

#include "EmbeddedEditor.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdio>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Steinberg;

namespace
{
bool sameIid (const TUID a, const TUID b)
{
    // An array parameter is really a pointer, so the size must come from the type. sizeof (a)
    // would compare only the 8 bytes of a pointer instead of all 16.
    return std::memcmp (a, b, sizeof (TUID)) == 0;
}

// queryInterface of a host object that implements one interface, `own`.
template <typename HostObject>
tresult answerQuery (HostObject* self, const TUID wanted, const TUID own, void** object)
{
    if (sameIid (wanted, FUnknown_iid) || sameIid (wanted, own))
    {
        // The caller receives a reference of its own and is expected to release it.
        self->addRef();
        *object = self;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

std::string narrow (const Vst::TChar* text)
{
    std::string s;
    // Each UTF-16 unit from 128 up becomes one question mark, so a title with such characters can
    // only be found by its narrowed form.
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

// Handed to the component and the controller when they are initialized, so it has to outlive both.
class HostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char* text = "halvern-foreign-host";
        // The assignment inside the condition copies the terminating zero before the loop ends.
        // That is 21 units here, well within the 128 the buffer holds.
        for (int i = 0;; ++i)
            if ((name[i] = (Vst::TChar) text[i]) == 0)
                break;
        return kResultOk;
    }
    // No host-made objects are on offer, so a plug-in asking for a message object gets null and an
    // error.
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        return answerQuery (this, wanted, Vst::IHostApplication_iid, object);
    }
    HOST_OBJECT_REFCOUNT
};

// Records every value the plug-in sends, as a host's automation would.
class ComponentHandler final : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        // Entries stay in the order they arrive and repeats are kept, so one drag may leave many
        // values for the same ID.
        edits.emplace_back (id, value);
        return kResultOk;
    }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    // Accepted without any action. Nothing is cached on this side, as valueText() asks the
    // controller afresh each time.
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        return answerQuery (this, wanted, Vst::IComponentHandler_iid, object);
    }
    HOST_OBJECT_REFCOUNT

    std::vector<std::pair<Vst::ParamID, Vst::ParamValue>> edits;
};

// The host's window frame and run loop: resizes the X window when the
// plug-in asks, and serves the plug-in's descriptors and timers from pump().
class PlugFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    // The event record is kept by reference and must outlive the frame.
    PlugFrame (Display* d, Window w, HostWindowEvents& events)
        : display (d)
        , window (w)
        , hostWindow (events)
    {
    }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        // The window gets its new size first, and the sync waits until the server has handled it.
        // Only then is the view told, so it lays itself out in a window that already fits.
        XResizeWindow (display, window, (unsigned) size->getWidth(), (unsigned) size->getHeight());
        XSync (display, False);
        view->onSize (size);
        return kResultOk;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.push_back ({ handler, fd });
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        // Every entry of this handler goes, whatever its descriptor. An unknown handler is no
        // error.
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(),
                                        [handler] (const Handler& h) { return h.handler == handler; }),
                        handlers.end());
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        // The first call comes one full interval after registration: 16 ms registered at time 1000
        // is due at 1016.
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

    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        // Both base interfaces carry an FUnknown of their own, so the shared answerQuery() does
        // not fit here. Each cast picks the part of the object that matches the interface asked
        // for, and FUnknown is answered with the IPlugFrame part each time, which keeps the
        // object's identity the same.
        if (sameIid (wanted, FUnknown_iid) || sameIid (wanted, IPlugFrame_iid))
        {
            addRef();
            *object = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }
        if (sameIid (wanted, Linux::IRunLoop_iid))
        {
            addRef();
            *object = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // One pair of counters serves both interfaces. Reaching zero deletes nothing, as the frame
    // belongs to the editor's unique_ptr.
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

    // Runs the plug-in's side of the event loop for this long.
    void pump (int milliseconds)
    {
        const double end = now() + milliseconds;
        for (;;)
        {
            hostWindow.drain (display);
            // The earlier of the end of this call and the next timer that falls due.
            double wake = end;
            for (const auto& t : timers)
                wake = std::min (wake, t.due);
            const double current = now();
            // Tested after the drain, so pump (0) still empties the host window's events but
            // serves no descriptor or timer.
            if (current >= end)
                return;

            // Built anew on each pass, because handlers may come and go while they are being
            // called.
            std::vector<pollfd> fds;
            for (const auto& h : handlers)
                fds.push_back ({ h.fd, POLLIN, 0 });
            // The wait is held between 0 and 5 ms. A timer 40 ms away still gives 5, so the host
            // window is drained regularly, and an overdue one gives 0. Fractions are cut off, so
            // 3.7 waits 3 and the following passes cover the rest. With no descriptors this is a
            // plain sleep.
            poll (fds.data(), (nfds_t) fds.size(), (int) std::max (0.0, std::min (wake - current, 5.0)));

            // Hang-ups and errors are passed on as well. Otherwise poll would return at once on
            // every pass while the handler never learned why.
            for (const auto& fd : fds)
                if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                {
                    // The handler may unregister itself, or another, on the way.
                    const auto copy = handlers;
                    // The loop walks the copy, while the live list decides whether a handler is
                    // still wanted.
                    for (const auto& h : copy)
                        if (h.fd == fd.fd && isRegistered (h.handler))
                            h.handler->onFDIsSet (fd.fd);
                }

            const auto due = now();
            const auto copy = timers;
            for (const auto& t : copy)
                if (t.due <= due)
                {
                    // The next due time is set before the call, since onTimer() may change the
                    // list. It counts from now rather than from the missed time, so a late timer
                    // does not catch up: with an interval of 10, due at 100 and served at 135, it
                    // fires once and is next due at 145.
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
        double due;
    };

    bool isRegistered (Linux::IEventHandler* handler) const
    {
        return std::any_of (handlers.begin(), handlers.end(),
                            [handler] (const Handler& h) { return h.handler == handler; });
    }

    static double now()
    {
        using namespace std::chrono;
        // Milliseconds of a steady clock, so changing the system time neither stretches nor cuts a
        // pump. Only differences between two readings mean anything.
        return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
    }

    Display* display;
    Window window;
    HostWindowEvents& hostWindow;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
    uint32 references = 1;
};

// "/tmp/Foo.vst3/" gives "/tmp/Foo.vst3/Contents/x86_64-linux/Foo.so". The trailing slashes must
// go first, or the last path component would be empty.
std::string sharedObject (std::string bundle)
{
    while (! bundle.empty() && bundle.back() == '/')
        bundle.pop_back();
    auto stem = bundle.substr (bundle.find_last_of ('/') + 1);
    stem = stem.substr (0, stem.rfind (".vst3"));
    return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

// Covers one showing of the editor, from creating the view to releasing it. It borrows the frame
// and the controller, and both must outlive it because close() still uses the frame.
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
        // Must come before attached(): the frame is where the view finds the host's run loop, and
        // it may register its timers and descriptors while attaching.
        view->setFrame (&frame);
        ViewRect rect;
        // The window takes the view's size before the view is attached to it. If the view gives no
        // size, the window is left alone and width and height stay 0.
        if (view->getSize (&rect) == kResultOk)
        {
            width = rect.getWidth();
            height = rect.getHeight();
            XResizeWindow (display, window, (unsigned) width, (unsigned) height);
            XSync (display, False);
        }
        // The X window ID is passed as the pointer's value, as this platform type expects.
        return view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) == kResultOk;
    }

    void close()
    {
        if (view == nullptr)
            return;
        // The view leaves the window while it still has its frame, so it can unregister from the
        // run loop. After that the frame is taken away and the reference from createView() is
        // given up.
        view->removed();
        view->setFrame (nullptr);
        view->release();
        // Marks the session closed, so the destructor does nothing after an explicit close.
        view = nullptr;
        // Handles the X events that the view's removal leaves behind.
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
struct Plugin
{
    // These pointers are filled in the order load() reaches them, so after a failure the later
    // ones are still null. The destructor relies on that to undo just what was done.
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;

    ~Plugin()
    {
        // load() connects the two as soon as it has both, so both being set means they are
        // connected. They must part before either is released.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (FUnknown* o : { (FUnknown*) componentPoint, (FUnknown*) controllerPoint })
            if (o != nullptr)
                o->release();
        if (controller != nullptr)
        {
            // Takes the host's handler away first, so the controller does not keep a pointer to it
            // while it shuts down.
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
        if (library != nullptr)
        {
            // Runs after every object from the module has been released and before its code is
            // unloaded.
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                exit();
            dlclose (library);
        }
    }

    // Loads the bundle, creates its component and edit controller and
    // connects them, as a host does.
    const char* load (const std::string& bundle, FUnknown* host)
    {
        library = dlopen (sharedObject (bundle).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return "cannot open the bundle's shared object";
        auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
        auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (library, "GetPluginFactory"));
        // The order of these tests matters: ModuleEntry has to succeed before the factory is asked
        // for, and it needs the library handle on Linux.
        if (entry == nullptr || getFactory == nullptr || ! entry (library) || (factory = getFactory()) == nullptr)
            return "the bundle has no usable factory";

        // Takes the first audio class that can be created. The loop ends as soon as there is a
        // component, so further plug-ins in the bundle are not looked at.
        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, "Audio Module Class") == 0)
                factory->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
        }
        if (component == nullptr || component->initialize (host) != kResultOk)
            return "cannot create the plug-in's component";

        TUID controllerId;
        // The component names its controller's class and the factory creates it, so the controller
        // has to be a class of its own. Both parts are initialized with the same host object.
        if (component->getControllerClassId (controllerId) != kResultOk ||
            factory->createInstance (controllerId, Vst::IEditController_iid, reinterpret_cast<void**> (&controller)) !=
                kResultOk ||
            controller == nullptr || controller->initialize (host) != kResultOk)
            return "cannot create the plug-in's edit controller";

        // Each successful query adds a reference, which the destructor releases separately from
        // the component and the controller.
        component->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&controllerPoint));
        if (componentPoint == nullptr || controllerPoint == nullptr)
            return "the component and controller cannot be connected";
        // Each side learns only of the partner it is given, so the connection is made in both
        // directions.
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        return nullptr;
    }

    // The parameter's ID by its title, and its value text.
    bool find (const std::string& title, Vst::ParamID& id) const
    {
        // The first match wins when two parameters share a title. The ID is left untouched when
        // none matches.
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
        // Starts zeroed, so if the controller writes nothing the result is an empty string. The
        // value is normalized, from 0 to 1, and the controller turns it into display text.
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
        // An ID the controller does not list still gets a readable name: 7 becomes "#7".
        return "#" + std::to_string (id);
    }
};

// Keeps the plug-in loaded across any number of openings, while the frame and session are made
// anew for each window. load() must have succeeded before anything else is called, as the other
// methods use the controller without checking it.
class Vst3Editor : public EmbeddedEditor
{
public:
    explicit Vst3Editor (Display* d)
        : display (d)
    {
    }

    std::string load (const std::string& bundle)
    {
        // A null pointer from the plug-in's load means success, which this method reports as an
        // empty string.
        if (const char* problem = plugin.load (bundle, &host))
            return problem;
        plugin.controller->setComponentHandler (&handler);
        // How the host sees each parameter: its steps and whether it is a list.
        for (int32 i = 0; i < plugin.controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info;
            if (plugin.controller->getParameterInfo (i, info) == kResultOk)
                std::printf ("parameter %s steps %d list %d\n", narrow (info.title).c_str(), (int) info.stepCount,
                             (info.flags & Vst::ParameterInfo::kIsList) != 0 ? 1 : 0);
        }
        return {};
    }

    std::string open (Window window, int& width, int& height) override
    {
        // The session keeps a reference to the frame, so the frame is made first. An earlier
        // session has to be closed before this is called, or it would be left referring to a frame
        // that no longer exists.
        frame = std::make_unique<PlugFrame> (display, window, hostWindow);
        session = std::make_unique<Session> (display, window, *frame, *plugin.controller);
        if (! session->open())
            return "the editor cannot be attached to the window";
        width = session->width;
        height = session->height;
        return {};
    }

    // The frame stays, so pump() goes on draining the host window while no editor is open.
    void close() override { session.reset(); }

    void pump (int milliseconds) override
    {
        // Before the first open() there is no frame, and the call returns at once without waiting.
        if (frame != nullptr)
            frame->pump (milliseconds);
    }

    // Ardour leaves a VST3 view its own size (an empty strip beside it).
    bool impose (int, int) override { return false; }
    std::string savedScale() override { return {}; }

    std::string valueText (const std::string& title) override
    {
        Vst::ParamID id = 0;
        if (! plugin.find (title, id))
            return "(no such parameter)";
        return plugin.text (id, plugin.controller->getParamNormalized (id));
    }

    std::vector<std::string> edits() override
    {
        std::vector<std::string> lines;
        // The record is not cleared, so each call lists all the values sent since load(). Their
        // text is made now, by the controller as it currently stands.
        for (const auto& [id, value] : handler.edits)
            lines.push_back (plugin.title (id) + " " + plugin.text (id, value));
        return lines;
    }

private:
    Display* display;
    // The order of these members matters, as they are destroyed from the last to the first. The
    // session goes while its frame and controller exist, and the plug-in goes while the handler
    // and host object it was given are still there.
    HostApplication host;
    ComponentHandler handler;
    Plugin plugin;
    std::unique_ptr<PlugFrame> frame;
    std::unique_ptr<Session> session;
};
} // namespace

std::unique_ptr<EmbeddedEditor> createVst3Editor (Display* display, const std::string& bundle, std::string& error)
{
    return loadEditor<Vst3Editor> (display, bundle, error);
}
