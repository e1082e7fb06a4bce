#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>

#include <vector>

// What the plug-in accepts of a host's LV2 options before the framework reads
// them. The framework's wrapper takes an atom:Int option only when it is 4
// bytes long; hosts built on size_t (Audacity 3.2) pass their block lengths as
// atom:Int of 8 bytes. Such an option is a 64-bit integer and is passed on as
// atom:Long, which the framework reads as one.
namespace Lv2Options
{
// The host's features, with the options feature (if any) replaced by a copy
// of its options in which every 8-byte atom:Int is an atom:Long. The option
// values stay the host's own; this object must outlive the use of get().
class AdaptedFeatures
{
public:
    explicit AdaptedFeatures (const LV2_Feature* const* hostFeatures);

    AdaptedFeatures (const AdaptedFeatures&) = delete;
    AdaptedFeatures& operator= (const AdaptedFeatures&) = delete;

    // Null-terminated, as LV2 hands features over.
    const LV2_Feature* const* get() const noexcept { return features.data(); }

private:
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature{ LV2_OPTIONS__options, nullptr };
    std::vector<const LV2_Feature*> features;
};
} // namespace Lv2Options
