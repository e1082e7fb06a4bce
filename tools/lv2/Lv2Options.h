#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include <vector>

// What the plug-in accepts of a host's LV2 options before the framework reads
// them. The framework's wrapper takes an atom:Int option only when it is 4
// bytes long; hosts built on size_t (Audacity 3.2) pass their block lengths as
// atom:Int of 8 bytes. Such an option is a 64-bit integer and is passed on as
// atom:Long, which the framework reads as one.
//
// The framework refuses to instantiate without a URID map, a bounded block
// length and a maximum block length; a host that gives none of them (lv2apply,
// which runs blocks of one frame) gets the plug-in's fallbacks: the map it
// hands in, the bounded-length feature and a maximum of `fallbackMaxBlock`.
namespace Lv2Options
{
inline constexpr int32_t fallbackMaxBlock = 8192;
}

namespace Lv2Options
{
// The host's features, with the options feature replaced by a copy of the
// host's options (if any) in which every 8-byte atom:Int is an atom:Long,
// and the fallbacks above added where the host gave none. The option values
// stay the host's own; this object must outlive the use of get().
class AdaptedFeatures
{
public:
    AdaptedFeatures (const LV2_Feature* const* hostFeatures, LV2_URID_Map* fallbackMap);

    AdaptedFeatures (const AdaptedFeatures&) = delete;
    AdaptedFeatures& operator= (const AdaptedFeatures&) = delete;

    // Null-terminated, as LV2 hands features over.
    const LV2_Feature* const* get() const noexcept { return features.data(); }

private:
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature{ LV2_OPTIONS__options, nullptr };
    LV2_Feature mapFeature{ LV2_URID__map, nullptr };
    LV2_Feature boundedFeature{ "http://lv2plug.in/ns/ext/buf-size#boundedBlockLength", nullptr };
    int32_t maxBlock = fallbackMaxBlock;
    std::vector<const LV2_Feature*> features;
};
} // namespace Lv2Options
