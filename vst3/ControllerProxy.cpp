#include "ControllerProxy.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <string_view>

using namespace Steinberg;

// The host's component handler as the framework's controller sees it:
// everything forwarded, the kParamValuesChanged of a restart requested from
// inside setComponentState dropped.
class ControllerProxy::HandlerProxy final : public Vst::IComponentHandler
{
public:
    // The smart pointer adds a reference of its own, so the host's handler lives at least as long
    // as this proxy.
    explicit HandlerProxy (Vst::IComponentHandler* hostHandler)
        : host (hostHandler)
    {
    }

    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        // These two must be answered here: passed on, they would hand the framework the host's own
        // handler, and its restarts would bypass the filter.
        if (FUnknownPrivate::iidEqual (wanted, FUnknown::iid) ||
            FUnknownPrivate::iidEqual (wanted, Vst::IComponentHandler::iid))
        {
            addRef();
            *object = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }
        // The host's other handler interfaces (setDirty, context menus, ...)
        // are the host's own objects.
        return host->queryInterface (wanted, object);
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        // The result is kept in a local, since no member may be read after the delete and another
        // thread may change the count in between.
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID id) override { return host->beginEdit (id); }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        return host->performEdit (id, value);
    }
    tresult PLUGIN_API endEdit (Vst::ParamID id) override { return host->endEdit (id); }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        // Other flags of the same call still reach the host: kParamValuesChanged with
        // kLatencyChanged goes on as kLatencyChanged. With nothing left, the host is not called
        // and the framework is told that all went well.
        if (inStateRestore)
            flags &= ~Vst::kParamValuesChanged;
        return flags == 0 ? kResultOk : host->restartComponent (flags);
    }

    // Set by the controller proxy around setComponentState; the host calls
    // both on its message thread.
    bool inStateRestore = false;

private:
    virtual ~HandlerProxy() = default;

    // Begins at 1 for the creator, whose reference owned() takes over in setComponentHandler
    // without adding another.
    std::atomic<uint32> references{ 1 };
    IPtr<Vst::IComponentHandler> host;
};

// The false keeps the smart pointers from adding a reference, as the caller's are taken over; they
// are released when the proxy is deleted.
ControllerProxy::ControllerProxy (Vst::IEditController* frameworkController,
                                  Vst::IEditController2* frameworkController2)
    : framework (frameworkController, false)
    , framework2 (frameworkController2, false)
{
}

ControllerProxy::~ControllerProxy() = default;

tresult PLUGIN_API ControllerProxy::queryInterface (const TUID wanted, void** object)
{
    const auto isOne = [wanted] (const TUID other) { return FUnknownPrivate::iidEqual (wanted, other); };
    // Both base interfaces derive from FUnknown, so the cast has to name one of them. Using
    // IEditController each time gives the host the same FUnknown pointer whenever it asks, which
    // is how it compares objects.
    if (isOne (FUnknown::iid) || isOne (IPluginBase::iid) || isOne (Vst::IEditController::iid))
    {
        addRef();
        *object = static_cast<Vst::IEditController*> (this);
        return kResultOk;
    }
    // Without a second interface the question goes to the framework below, so the host never gets
    // a pointer whose calls would end in a null framework2.
    if (isOne (Vst::IEditController2::iid) && framework2 != nullptr)
    {
        addRef();
        *object = static_cast<Vst::IEditController2*> (this);
        return kResultOk;
    }
    // Units, MIDI mapping, the connection to the component: the framework's
    // objects themselves, which never call the component handler.
    return framework->queryInterface (wanted, object);
}

uint32 PLUGIN_API ControllerProxy::addRef()
{
    return ++references;
}

uint32 PLUGIN_API ControllerProxy::release()
{
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API ControllerProxy::initialize (FUnknown* context)
{
    // Ardour (its GUI and its headless session tool alike) names itself so.
    Vst::String128 name{};
    // A host that gives no name leaves the flag false and gets plain forwarding. Only the first
    // six characters count, so a name with something after Ardour matches too; a shorter or empty
    // one does not. The cast is there because the SDK's character type is not char16_t on every
    // platform.
    if (FUnknownPtr<Vst::IHostApplication> application (context);
        application && application->getName (name) == kResultOk)
        hostRestartsUnderItsStateLock =
            std::u16string_view (reinterpret_cast<const char16_t*> (name)).substr (0, 6) == u"Ardour";
    return framework->initialize (context);
}

tresult PLUGIN_API ControllerProxy::terminate()
{
    return framework->terminate();
}

tresult PLUGIN_API ControllerProxy::setComponentState (IBStream* state)
{
    if (! hostRestartsUnderItsStateLock)
        return framework->setComponentState (state);

    // Clears the flag however the call is left, by an exception too; left set, it would swallow
    // later parameter changes that the host has to hear of. The handler is null when the host has
    // not set one, and then there is nothing to filter.
    struct Scope
    {
        explicit Scope (HandlerProxy* h)
            : proxy (h)
        {
            if (proxy != nullptr)
                proxy->inStateRestore = true;
        }
        ~Scope()
        {
            if (proxy != nullptr)
                proxy->inStateRestore = false;
        }
        HandlerProxy* proxy;
    } scope (handler.get());

    // The framework has taken every value over from the component but
    // answers kNotImplemented, its base class's answer; Ardour re-reads the
    // values itself only after a kResultOk, and would otherwise keep showing
    // the old ones now that the restart does not reach it.
    const auto result = framework->setComponentState (state);
    // Only kNotImplemented is turned into success; a real error from the framework still reaches
    // the host.
    return result == kNotImplemented ? kResultOk : result;
}

// Not covered by the flag: a restart the framework asks for in here reaches the host with all its
// flags.
tresult PLUGIN_API ControllerProxy::setState (IBStream* state)
{
    return framework->setState (state);
}

tresult PLUGIN_API ControllerProxy::getState (IBStream* state)
{
    return framework->getState (state);
}

int32 PLUGIN_API ControllerProxy::getParameterCount()
{
    return framework->getParameterCount();
}

tresult PLUGIN_API ControllerProxy::getParameterInfo (int32 index, Vst::ParameterInfo& info)
{
    const auto result = framework->getParameterInfo (index, info);
    // A stepped parameter of more than two values (Style's four slopes) is a
    // list of its value texts, which hosts show as a menu; the framework
    // publishes it as a stepped slider. ID, steps and normalised values stay.
    if (result == kResultOk && info.stepCount > 1)
        info.flags |= Vst::ParameterInfo::kIsList;
    return result;
}

tresult PLUGIN_API ControllerProxy::getParamStringByValue (Vst::ParamID id, Vst::ParamValue normalised,
                                                           Vst::String128 text)
{
    return framework->getParamStringByValue (id, normalised, text);
}

tresult PLUGIN_API ControllerProxy::getParamValueByString (Vst::ParamID id, Vst::TChar* text,
                                                           Vst::ParamValue& normalised)
{
    return framework->getParamValueByString (id, text, normalised);
}

Vst::ParamValue PLUGIN_API ControllerProxy::normalizedParamToPlain (Vst::ParamID id, Vst::ParamValue normalised)
{
    return framework->normalizedParamToPlain (id, normalised);
}

Vst::ParamValue PLUGIN_API ControllerProxy::plainParamToNormalized (Vst::ParamID id, Vst::ParamValue plain)
{
    return framework->plainParamToNormalized (id, plain);
}

Vst::ParamValue PLUGIN_API ControllerProxy::getParamNormalized (Vst::ParamID id)
{
    return framework->getParamNormalized (id);
}

tresult PLUGIN_API ControllerProxy::setParamNormalized (Vst::ParamID id, Vst::ParamValue normalised)
{
    return framework->setParamNormalized (id, normalised);
}

tresult PLUGIN_API ControllerProxy::setComponentHandler (Vst::IComponentHandler* hostHandler)
{
    // A new wrapper for each handler, so it starts with the flag cleared. A null from the host
    // clears the wrapper and is passed on as null, so the framework does not keep calling a
    // handler that was withdrawn.
    handler = hostHandler != nullptr ? owned (new HandlerProxy (hostHandler)) : IPtr<HandlerProxy>();
    return framework->setComponentHandler (handler.get());
}

IPlugView* PLUGIN_API ControllerProxy::createView (FIDString name)
{
    return framework->createView (name);
}

// This and the two calls below use framework2 unchecked: they belong to IEditController2, which
// queryInterface hands out only when framework2 is there.
tresult PLUGIN_API ControllerProxy::setKnobMode (Vst::KnobMode mode)
{
    return framework2->setKnobMode (mode);
}

tresult PLUGIN_API ControllerProxy::openHelp (TBool onlyCheck)
{
    return framework2->openHelp (onlyCheck);
}

tresult PLUGIN_API ControllerProxy::openAboutBox (TBool onlyCheck)
{
    return framework2->openAboutBox (onlyCheck);
}
