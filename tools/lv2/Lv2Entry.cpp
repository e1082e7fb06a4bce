// The LV2 bundle's entry point. It hands the host's features to the
// framework's descriptor with the options adapted (Lv2Options.h), and checks
// every restored state before the framework reads it (Lv2StateGate.h);
// everything else is the framework's own.

#include "Lv2Options.h"
#include "Lv2StateGate.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

// The framework's entry point, renamed when its LV2 wrapper is compiled (see
// cmake/PluginEntryPoints.cmake) so that this one is what hosts find.
extern "C" const LV2_Descriptor* halvern_framework_lv2_descriptor (uint32_t index);

namespace
{
const LV2_Descriptor* adaptedDescriptor()
{
    static const LV2_Descriptor descriptor = []
    {
        auto result = *halvern_framework_lv2_descriptor (0);
        result.instantiate = [] (const LV2_Descriptor* self, double sampleRate, const char* bundlePath,
                                 const LV2_Feature* const* features) -> LV2_Handle
        {
            // The framework reads the options only here and keeps none of them.
            const Lv2Options::AdaptedFeatures adapted (features);
            auto* instance =
                halvern_framework_lv2_descriptor (0)->instantiate (self, sampleRate, bundlePath, adapted.get());
            Lv2StateGate::instantiated (instance, features);
            return instance;
        };
        result.cleanup = [] (LV2_Handle instance)
        {
            Lv2StateGate::cleanedUp (instance);
            halvern_framework_lv2_descriptor (0)->cleanup (instance);
        };
        result.extension_data = [] (const char* uri) -> const void*
        {
            const auto* data = halvern_framework_lv2_descriptor (0)->extension_data (uri);
            return std::strcmp (uri, LV2_STATE__interface) == 0 ? Lv2StateGate::stateInterface (data) : data;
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
