// The LV2 bundle's entry point. Hosts get the framework's plug-in wrapped in
// Lv2ControlPorts::Instance: the host's features with the options adapted
// (Lv2Options.h), and the parameters' control ports in front of the
// framework's event input (Lv2ControlPorts.h says how ports, patch:
// messages and state live together), and every restored state checked
// before the framework reads it (Lv2StateGate.h). The UI's entry point is
// Lv2UiEntry.cpp.

#include "Lv2ControlPorts.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>
#include <memory>

namespace
{
using Lv2ControlPorts::Instance;

Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Instance*> (handle);
}

const LV2_State_Interface stateInterface{
    [] (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t flags,
        const LV2_Feature* const* features) { return instanceOf (handle).store (store, state, flags, features); },
    [] (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t flags,
        const LV2_Feature* const* features) { return instanceOf (handle).restore (retrieve, state, flags, features); },
};

const LV2_Descriptor* adaptedDescriptor()
{
    static const LV2_Descriptor descriptor = []
    {
        auto result = Instance::frameworkDescriptor();
        result.instantiate = [] (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                                 const LV2_Feature* const* features) -> LV2_Handle
        {
            auto instance = std::make_unique<Instance> (sampleRate, bundlePath, features);
            return instance->isValid() ? instance.release() : nullptr;
        };
        result.connect_port = [] (LV2_Handle handle, uint32_t port, void* data)
        { instanceOf (handle).connect (port, data); };
        result.activate = [] (LV2_Handle handle) { instanceOf (handle).activate(); };
        result.run = [] (LV2_Handle handle, uint32_t samples) { instanceOf (handle).run (samples); };
        result.deactivate = [] (LV2_Handle handle) { instanceOf (handle).deactivate(); };
        result.cleanup = [] (LV2_Handle handle) { delete static_cast<Instance*> (handle); };
        result.extension_data = [] (const char* uri) -> const void*
        {
            // The state interface works on this layer's instance; the rest
            // (the framework's Turtle writer) needs no instance.
            if (std::strcmp (uri, LV2_STATE__interface) == 0)
                return &stateInterface;
            return Instance::frameworkDescriptor().extension_data (uri);
        };
        return result;
    }();
    return &descriptor;
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? adaptedDescriptor() : nullptr;
}
