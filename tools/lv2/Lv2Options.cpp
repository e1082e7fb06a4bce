/*
 * Builds the feature list that the framework is instantiated with. The host's options are copied
 * and adjusted first, then the host's other features are gathered around that copy together with
 * the fallbacks. The finished list points into this object and into the host's memory, so both
 * must stay in place while it is used.
 */
#include "Lv2Options.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>

namespace Lv2Options
{
namespace
{
const LV2_Feature* find (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
        if ((*f)->URI != nullptr && std::strcmp ((*f)->URI, uri) == 0)
            return *f;

    return nullptr;
}
} // namespace

// `fallbackMap` may be null only if the host supplies a map with data, because the keys are mapped
// at once.
AdaptedFeatures::AdaptedFeatures (const LV2_Feature* const* hostFeatures, LV2_URID_Map* fallbackMap)
{
    const auto* optionsIn = find (hostFeatures, LV2_OPTIONS__options);
    const auto* hostMap = find (hostFeatures, LV2_URID__map);
    auto* map =
        hostMap != nullptr && hostMap->data != nullptr ? static_cast<LV2_URID_Map*> (hostMap->data) : fallbackMap;
    const auto atomInt = map->map (map->handle, LV2_ATOM__Int);
    const auto atomLong = map->map (map->handle, LV2_ATOM__Long);
    const auto maxBlockKey = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    auto hasMaxBlock = false;

    if (optionsIn != nullptr && optionsIn->data != nullptr)
    {
        // The list ends with the option whose key and value are empty.
        for (auto* o = static_cast<const LV2_Options_Option*> (optionsIn->data); o->key != 0 || o->value != nullptr;
             ++o)
        {
            auto option = *o;
            // Just the type of the copy changes; size and value pointer stay. An 8-byte atom:Int
            // becomes an atom:Long, a 4-byte one passes as it is.
            if (option.type == atomInt && option.size == sizeof (std::int64_t))
                option.type = atomLong;
            hasMaxBlock = hasMaxBlock || option.key == maxBlockKey;
            options.push_back (option);
        }
    }
    // Also reached when the host has no options at all; the list is then this entry and the
    // terminator.
    if (! hasMaxBlock)
        options.push_back (
            LV2_Options_Option{ LV2_OPTIONS_INSTANCE, 0, maxBlockKey, sizeof (maxBlock), atomInt, &maxBlock });
    options.push_back (LV2_Options_Option{ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
    // Taken after the last push_back, since a growing vector may move its elements and leave an
    // earlier pointer dangling.
    optionsFeature.data = options.data();

    // The host's options feature is left out, so a lookup finds the adapted copy.
    for (auto* const* f = hostFeatures; f != nullptr && *f != nullptr; ++f)
        if (*f != optionsIn)
            features.push_back (*f);

    features.push_back (&optionsFeature);
    if (map == fallbackMap)
    {
        mapFeature.data = fallbackMap;
        features.push_back (&mapFeature);
    }
    // The feature's presence is the whole message; its data plays no part.
    if (find (hostFeatures, LV2_BUF_SIZE__boundedBlockLength) == nullptr)
        features.push_back (&boundedFeature);

    features.push_back (nullptr);
}
} // namespace Lv2Options
