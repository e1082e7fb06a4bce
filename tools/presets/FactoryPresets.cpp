/*
 * Finds a preset by name, ignoring case; the first match wins, and no match gives null.
 */
#include "FactoryPresets.h"

#include <algorithm>
#include <cctype>

namespace FactoryPresets
{
const Preset* find (const std::string& name)
{
    const auto same = [&name] (const Preset& p)
    {
        // Sizes are compared first because std::equal would otherwise read past a shorter name.
        return p.name.size() == name.size() &&
               std::equal (p.name.begin(), p.name.end(), name.begin(),
                           [] (unsigned char a, unsigned char b) { return std::tolower (a) == std::tolower (b); });
    };

    const auto& presets = all();
    const auto found = std::find_if (presets.begin(), presets.end(), same);
    return found != presets.end() ? &*found : nullptr;
}
} // namespace FactoryPresets
