// Writes the parameter table (engine/ParameterTable.h) as JSON, for the
// generators the build runs (tools/presets/make-presets.py):
//
//   halvern-parameter-list OUT.json
//
// The text is the same as tools/parameters.json, the committed copy for the
// Python tools run outside the build (ParameterTable.JsonCopyIsCurrent
// compares both with the table). Built from the engine alone, so the build
// reads the table it compiles rather than a copy that may be stale. The file
// is replaced whole through a temporary file, and left alone when unchanged,
// so what depends on it is not redone.

#include "engine/ParameterTable.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>

namespace
{
std::string quoted (const char* text)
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
std::string number (float value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << static_cast<double> (value);
    return out.str();
}

const char* textKindName (ParameterTable::TextKind kind)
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

// The same in both copies, so that they compare byte for byte.
constexpr const char* comment = "Written from engine/ParameterTable.h (the build: halvern-parameter-list; tools/: "
                                "ParameterTable.JsonCopyIsCurrent with HALVERN_WRITE_PARAMETER_LIST=1); do not edit.";

std::string parameterListJson()
{
    std::string json = "{\n  \"comment\": \"" + std::string (comment) + "\",\n";
    json += "  \"stateTreeType\": " + quoted (ParameterTable::stateTreeType) + ",\n  \"parameters\": [\n";
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const auto& p = ParameterTable::parameters[i];
        json += "    { \"id\": " + quoted (p.id) + ", \"name\": " + quoted (p.name) +
                ", \"label\": " + quoted (p.label) + ", \"start\": " + number (p.start) +
                ", \"end\": " + number (p.end) + ", \"step\": " + number (p.step) +
                ", \"default\": " + number (p.defaultValue) + ", \"text\": \"" + textKindName (p.text) + "\" }" +
                (i + 1 < ParameterTable::count ? ",\n" : "\n");
    }
    return json + "  ]\n}\n";
}

bool sameAsFile (const std::string& path, const std::string& text)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        return false;
    const std::string existing ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    return existing == text;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: halvern-parameter-list OUT.json\n");
        return 2;
    }

    const std::string path = argv[1];
    const auto json = parameterListJson();
    if (sameAsFile (path, json))
        return 0;

    const auto temporary = path + ".new";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << json;
        out.flush();
        if (! out)
        {
            out.close();
            std::remove (temporary.c_str());
            std::fprintf (stderr, "halvern-parameter-list: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename (temporary.c_str(), path.c_str()) != 0)
    {
        std::remove (temporary.c_str());
        std::fprintf (stderr, "halvern-parameter-list: cannot replace %s\n", path.c_str());
        return 1;
    }
    return 0;
}
