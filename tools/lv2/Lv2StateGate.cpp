#include "Lv2StateGate.h"

#include "processor/StateGate.h"

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace Lv2StateGate
{
namespace
{
// The keys and type of the framework's state property, mapped by the host.
struct Urids
{
    LV2_URID state = 0, atomString = 0;
};

// The URIDs of every live instance: the framework's instance is what the
// host (and the framework's UI, through instance access) holds, so it cannot
// be wrapped, and the URIDs are kept beside it. Hosts make, restore and
// delete instances on several threads.
struct Instances
{
    std::mutex lock;
    std::map<LV2_Handle, Urids> urids;
    const LV2_State_Interface* framework = nullptr;
};

Instances& instances()
{
    static Instances all;
    return all;
}

// The framework's StateString as base64 text is 4/3 of the state's bytes,
// plus its byte count and a terminating zero.
constexpr std::size_t maximumStringBytes = StateGate::maximumStateBytes / 3 * 4 + 64;

// Why the framework's state property (if the host has one) may not be
// restored; empty when it may, or when the framework would not read it.
std::string problemWithState (const Urids& urids, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;
    const auto* data = static_cast<const char*> (retrieve (handle, urids.state, &size, &type, &flags));
    if (data == nullptr || type != urids.atomString)
        return {}; // the framework answers these itself, reading nothing
    if (size > maximumStringBytes)
        return "its state string is longer than a state's";

    // The framework reads the string up to its terminating zero.
    const auto* zero = static_cast<const char*> (std::memchr (data, 0, size));
    const std::string_view text (data, zero != nullptr ? (std::size_t) (zero - data) : size);
    std::string problem;
    const auto state = StateGate::decodeBase64 (text, StateGate::maximumStateBytes, problem);
    if (! state)
        return problem;
    return StateGate::checkStateBlob (state->data(), state->size());
}

LV2_State_Status restore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                          uint32_t flags, const LV2_Feature* const* features)
{
    auto& all = instances();
    Urids urids;
    const LV2_State_Interface* framework = nullptr;
    {
        const std::lock_guard<std::mutex> hold (all.lock);
        const auto found = all.urids.find (instance);
        if (found == all.urids.end() || all.framework == nullptr)
            return LV2_STATE_ERR_UNKNOWN;
        urids = found->second;
        framework = all.framework;
    }
    if (retrieve == nullptr || ! problemWithState (urids, retrieve, handle).empty())
        return LV2_STATE_ERR_UNKNOWN;
    return framework->restore (instance, retrieve, handle, flags, features);
}

LV2_State_Status save (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags,
                       const LV2_Feature* const* features)
{
    const LV2_State_Interface* framework = nullptr;
    {
        auto& all = instances();
        const std::lock_guard<std::mutex> hold (all.lock);
        framework = all.framework;
    }
    return framework != nullptr ? framework->save (instance, store, handle, flags, features) : LV2_STATE_ERR_UNKNOWN;
}

const LV2_State_Interface gatedInterface{ save, restore };
} // namespace

void instantiated (LV2_Handle instance, const LV2_Feature* const* features)
{
    if (instance == nullptr || features == nullptr)
        return;
    const LV2_URID_Map* map = nullptr;
    for (auto* const* f = features; *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*> ((*f)->data);
    if (map == nullptr)
        return;

    const Urids urids{ map->map (map->handle, JucePlugin_LV2URI ":StateString"),
                       map->map (map->handle, LV2_ATOM__String) };
    auto& all = instances();
    const std::lock_guard<std::mutex> hold (all.lock);
    all.urids[instance] = urids;
}

void cleanedUp (LV2_Handle instance)
{
    auto& all = instances();
    const std::lock_guard<std::mutex> hold (all.lock);
    all.urids.erase (instance);
}

const void* stateInterface (const void* frameworkInterface)
{
    if (frameworkInterface == nullptr)
        return nullptr;
    auto& all = instances();
    const std::lock_guard<std::mutex> hold (all.lock);
    all.framework = static_cast<const LV2_State_Interface*> (frameworkInterface);
    return &gatedInterface;
}
} // namespace Lv2StateGate
