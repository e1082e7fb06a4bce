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

#include "ParameterListJson.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>

namespace
{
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
    const auto json = ParameterListJson::text();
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
