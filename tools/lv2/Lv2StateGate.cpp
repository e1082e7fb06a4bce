#include "Lv2StateGate.h"

#include "processor/StateGate.h"

#include <lv2/atom/atom.h>

#include <cstring>
#include <string_view>

namespace Lv2StateGate
{
namespace
{
// The framework's StateString as base64 text is 4/3 of the state's bytes,
// plus its byte count and a terminating zero.
constexpr std::size_t maximumStringBytes = StateGate::maximumStateBytes / 3 * 4 + 64;
} // namespace

Urids mapUrids (const LV2_URID_Map& map)
{
    return { map.map (map.handle, JucePlugin_LV2URI ":StateString"), map.map (map.handle, LV2_ATOM__String) };
}

std::string problemWithState (const Urids& urids, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (retrieve == nullptr)
        return "the host gave no way to read the state";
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
} // namespace Lv2StateGate
