#pragma once

// The factory presets' values in their source and the parameter values in a
// saved Halvern state, for the tests of the built LV2 bundle.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>

namespace Lv2TestHost
{
inline std::map<juce::String, std::map<juce::String, double>> sourcePresets()
{
    const auto json =
        juce::JSON::parse (juce::File (HALVERN_SOURCE_DIR).getChildFile ("resources/presets/factory-presets.json"));
    std::map<juce::String, std::map<juce::String, double>> presets;
    if (auto* list = json["presets"].getArray())
        for (const auto& p : *list)
            if (auto* values = p["values"].getDynamicObject())
                for (const auto& v : values->getProperties())
                    presets[p["name"].toString()][v.name.toString()] = (double) v.value;
    return presets;
}

// A listed preset's values in the source, or nullptr (and a failure naming it).
inline const std::map<juce::String, double>*
sourceValues (const std::map<juce::String, std::map<juce::String, double>>& source, const juce::String& label)
{
    const auto found = source.find (label);
    if (found != source.end())
        return &found->second;
    ADD_FAILURE() << "the bundle lists the preset \"" << label << "\", which resources/presets/factory-presets.json "
                  << "does not have";
    return nullptr;
}

// The parameter values in a saved Halvern state (JUCE's base64 of the blob).
inline std::map<juce::String, double> valuesInState (const juce::String& base64)
{
    juce::MemoryBlock blob;
    std::map<juce::String, double> values;
    if (! blob.fromBase64Encoding (base64) || blob.getSize() < 9)
        return values;
    const auto xml = juce::parseXML (
        juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9));
    if (xml != nullptr && xml->hasTagName ("Hushdeep_1"))
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    return values;
}
} // namespace Lv2TestHost
