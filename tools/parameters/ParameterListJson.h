#pragma once

// The parameter table (engine/ParameterTable.h) as the JSON text of the
// parameter list: what the build writes for its generators
// (halvern-parameter-list) and what the committed tools/parameters.json must
// hold, byte for byte. Plain C++: the engine-only program and the tests use it.

#include "engine/ParameterTable.h"

#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

namespace ParameterListJson
{
inline std::string quoted (const char* text)
{
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; ++c)
    {
        const auto u = static_cast<unsigned char> (*c);
        if (u == '"' || u == '\\')
            out += std::string ("\\") + *c;
        else if (u < 32)
        {
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\u%04x", u);
            out += escaped;
        }
        else
            out += *c;
    }
    return out + "\"";
}

// A number as JUCE's String (float) writes it: the stream's default format.
inline std::string number (float value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << static_cast<double> (value);
    return out.str();
}

inline const char* textKindName (ParameterTable::TextKind kind)
{
    switch (kind)
    {
        case ParameterTable::TextKind::onOff:
            return "onOff";
        case ParameterTable::TextKind::slope:
            return "slope";
        case ParameterTable::TextKind::number:
            break;
    }
    return "number";
}

// The texts of a kind's steps, in value order; numbers have none.
inline std::string texts (ParameterTable::TextKind kind)
{
    std::string list;
    const auto add = [&list] (const auto& texts)
    {
        for (const char* t : texts)
            list += (list.empty() ? "" : ", ") + quoted (t);
    };
    if (kind == ParameterTable::TextKind::onOff)
        add (ParameterTable::onOffTexts);
    else if (kind == ParameterTable::TextKind::slope)
        add (ParameterTable::slopeTexts);
    else
        return "";
    return ", \"texts\": [" + list + "]";
}

// The same in both copies, so that they compare byte for byte.
inline constexpr const char* comment =
    "Written from engine/ParameterTable.h (the build: halvern-parameter-list; tools/: "
    "ParameterTable.JsonCopyIsCurrent with HALVERN_WRITE_PARAMETER_LIST=1); do not edit.";

inline std::string text()
{
    std::string json = "{\n  \"comment\": \"" + std::string (comment) + "\",\n";
    json += "  \"stateTreeType\": " + quoted (ParameterTable::stateTreeType) + ",\n  \"parameters\": [\n";
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const auto& p = ParameterTable::parameters[i];
        json += "    { \"id\": " + quoted (p.id) + ", \"name\": " + quoted (p.name) +
                ", \"label\": " + quoted (p.label) + ", \"start\": " + number (p.start) +
                ", \"end\": " + number (p.end) + ", \"step\": " + number (p.step) +
                ", \"default\": " + number (p.defaultValue) + ", \"text\": \"" + textKindName (p.text) + "\"" +
                texts (p.text) + " }" + (i + 1 < ParameterTable::count ? ",\n" : "\n");
    }
    return json + "  ]\n}\n";
}
} // namespace ParameterListJson
