#pragma once

#include <string>
#include <utility>
#include <vector>

// Halvern's factory presets, compiled in from the table the build generates
// out of resources/presets/factory-presets.json.
namespace FactoryPresets
{
struct Preset
{
    std::string name, purpose;
    std::vector<unsigned char> vstpreset;               // the preset's .vstpreset file
    std::vector<std::pair<std::string, double>> values; // plain value by parameter ID
};

// In the source's order.
const std::vector<Preset>& all();

// The preset of this name, compared ignoring the case of ASCII letters;
// nullptr if there is none.
const Preset* find (const std::string& name);

// The class ID of the audio component the presets apply to, as 32 hex digits.
const char* classId();
} // namespace FactoryPresets
