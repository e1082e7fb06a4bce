/*
 * The constructor does all the work: it looks up the host's options and URID map, copies and
 * retypes the options, then copies the feature pointers, putting its own options feature in place
 * of the host's. Without a map or option data, the host's pointers pass through unchanged.
 */
#include "Lv2Options.h"

#include <lv2/atom/atom.h>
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

AdaptedFeatures::AdaptedFeatures (const LV2_Feature* const* hostFeatures)
{
    const auto* optionsIn = find (hostFeatures, LV2_OPTIONS__options);
    const auto* mapFeature = find (hostFeatures, LV2_URID__map);
    const auto* map = mapFeature != nullptr ? static_cast<const LV2_URID_Map*> (mapFeature->data) : nullptr;

    if (optionsIn != nullptr && optionsIn->data != nullptr && map != nullptr)
    {
        const auto atomInt = map->map (map->handle, LV2_ATOM__Int);
        const auto atomLong = map->map (map->handle, LV2_ATOM__Long);

        // The list ends with the option whose key and value are empty.
        for (auto* o = static_cast<const LV2_Options_Option*> (optionsIn->data); o->key != 0 || o->value != nullptr;
             ++o)
        {
            auto option = *o;
            // Only the type changes: an Int of size 8 becomes a Long of size 8, while an Int of
            // size 4 stays as it is.
            if (option.type == atomInt && option.size == sizeof (std::int64_t))
                option.type = atomLong;
            options.push_back (option);
        }
        // The loop stops before the host's end marker, so the copy needs its own. The data pointer
        // is taken after this last push_back, since growth can move the array.
        options.push_back (LV2_Options_Option{ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
        optionsFeature.data = options.data();
    }

    for (auto* const* f = hostFeatures; f != nullptr && *f != nullptr; ++f)
        features.push_back (*f == optionsIn && optionsFeature.data != nullptr ? &optionsFeature : *f);

    features.push_back (nullptr);
}
} // namespace Lv2Options
