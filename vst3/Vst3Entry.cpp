// The VST3 module's factory: the framework's own (renamed at build time to
// JuceGetPluginFactory), with the edit controller it creates handed to the
// host through ControllerProxy, and the audio component through
// ComponentProxy (which checks every restored state first). Classes and
// their infos are the framework's, unchanged.

#include "ComponentProxy.h"
#include "ControllerProxy.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <atomic>
#include <cstring>

using namespace Steinberg;

extern "C" IPluginFactory* PLUGIN_API JuceGetPluginFactory();

namespace
{
// Answers class queries from the framework's factory and steps in only at createInstance, where
// components and controllers are wrapped before the host sees them.
class Factory final : public IPluginFactory3
{
public:
    // Takes over the caller's reference to the factory. The two newer interfaces are queried from
    // it and stay null where it does not offer them.
    explicit Factory (IPluginFactory* frameworkFactory)
        : framework (frameworkFactory, false)
        , framework2 (FUnknownPtr<IPluginFactory2> (frameworkFactory))
        , framework3 (FUnknownPtr<IPluginFactory3> (frameworkFactory))
    {
    }

    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        const auto isOne = [wanted] (const TUID other) { return FUnknownPrivate::iidEqual (wanted, other); };
        // The newer interfaces are offered only if the framework's factory has them, so the host
        // sees the same factory version as without the wrapper. One cast serves all four, as each
        // interface derives from the one before.
        if (isOne (FUnknown::iid) || isOne (IPluginFactory::iid) || (isOne (IPluginFactory2::iid) && framework2) ||
            (isOne (IPluginFactory3::iid) && framework3))
        {
            addRef();
            *object = static_cast<IPluginFactory3*> (this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override
    {
        const auto left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override { return framework->getFactoryInfo (info); }
    int32 PLUGIN_API countClasses() override { return framework->countClasses(); }
    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        return framework->getClassInfo (index, info);
    }
    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        return framework2 ? framework2->getClassInfo2 (index, info) : kNotImplemented;
    }
    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        return framework3 ? framework3->getClassInfoUnicode (index, info) : kNotImplemented;
    }
    tresult PLUGIN_API setHostContext (FUnknown* context) override
    {
        return framework3 ? framework3->setHostContext (context) : kNotImplemented;
    }

    // Chooses by the category under which the class ID is registered: audio effects go to
    // createComponent, edit controllers are wrapped below, and the rest, including a null object
    // or class ID, goes straight to the framework.
    tresult PLUGIN_API createInstance (FIDString cid, FIDString wanted, void** object) override
    {
        if (object != nullptr && isClassOf (cid, kVstAudioEffectClass))
            return createComponent (cid, wanted, object);
        if (object == nullptr || ! isClassOf (cid, kVstComponentControllerClass))
            return framework->createInstance (cid, wanted, object);

        *object = nullptr;
        void* created = nullptr;
        // Asks for IEditController whatever the host wanted, because the proxy needs that
        // interface to wrap; the host's own choice is answered by the proxy at the end.
        const auto result = framework->createInstance (cid, Vst::IEditController::iid, &created);
        if (result != kResultOk || created == nullptr)
            return result;

        auto* controller = static_cast<Vst::IEditController*> (created);
        // Optional: when left null, the proxy does not offer IEditController2 itself. When found,
        // the reference gained by this query passes to the proxy, as does the one from
        // createInstance.
        void* second = nullptr;
        if (controller->queryInterface (Vst::IEditController2::iid, &second) != kResultOk)
            second = nullptr;
        const IPtr<ControllerProxy> proxy =
            owned (new ControllerProxy (controller, static_cast<Vst::IEditController2*> (second)));
        // If the proxy answers with itself, its count goes from 1 to 2, and back to 1 as the local
        // IPtr ends, which leaves the host as sole owner. If the query fails, the count drops to 0
        // and the proxy goes, releasing the controller with it.
        return proxy->queryInterface (wanted, object);
    }

private:
    virtual ~Factory() = default;

    // Same steps as for a controller, with IComponent as the interface to wrap. The object is
    // nulled first so that a failed creation leaves no stale pointer with the host.
    tresult createComponent (FIDString cid, FIDString wanted, void** object)
    {
        *object = nullptr;
        void* created = nullptr;
        const auto result = framework->createInstance (cid, Vst::IComponent::iid, &created);
        if (result != kResultOk || created == nullptr)
            return result;
        const IPtr<ComponentProxy> proxy = owned (new ComponentProxy (static_cast<Vst::IComponent*> (created)));
        return proxy->queryInterface (wanted, object);
    }

    // Searches the framework's class list for an entry matching both category and ID.
    bool isClassOf (FIDString cid, const char* category)
    {
        if (cid == nullptr)
            return false;
        for (int32 i = 0; i < framework->countClasses(); ++i)
        {
            PClassInfo info{};
            // A class ID is 16 raw bytes that may contain zeros, so it is compared by memcmp over
            // its full size; the category is ordinary text.
            if (framework->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0 &&
                std::memcmp (info.cid, cid, sizeof (TUID)) == 0)
                return true;
        }
        return false;
    }

    std::atomic<uint32> references{ 1 };
    IPtr<IPluginFactory> framework;
    IPtr<IPluginFactory2> framework2;
    IPtr<IPluginFactory3> framework3;
};
} // namespace

// Each call that gets a framework factory makes a new wrapper, whose initial reference belongs to
// the host and is given up through release().
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    auto* frameworkFactory = JuceGetPluginFactory();
    return frameworkFactory != nullptr ? new Factory (frameworkFactory) : nullptr;
}
