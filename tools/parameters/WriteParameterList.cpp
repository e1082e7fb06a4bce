// Writes the parameter table (engine/ParameterTable.h) as JSON, for the
// generators the build runs (tools/presets/make-presets.py), and with
// PANEL.json the panel's table (editor/PanelTable.h) for the browser's panel:
//
//   halvern-parameter-list OUT.json [PANEL.json]
//
// The texts are the same as tools/parameters.json and tools/panel.json, the
// committed copies for the Python tools and the site script run outside the
// build (ParameterTable.JsonCopyIsCurrent and PanelTable.JsonCopyIsCurrent
// compare them with the tables). Built from the engine alone, so the build
// reads the table it compiles rather than a copy that may be stale. The file
// is replaced whole through a temporary file, and left alone when unchanged,
// so what depends on it is not redone.

#include "PanelTableJson.h"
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
// Replaces `path` with `json` unless it holds it already; false after
// saying why on stderr.
bool write (const std::string& path, const std::string& json)
{
    if (sameAsFile (path, json))
        return true;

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
            return false;
        }
    }
    if (std::rename (temporary.c_str(), path.c_str()) != 0)
    {
        std::remove (temporary.c_str());
        std::fprintf (stderr, "halvern-parameter-list: cannot replace %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf (stderr, "usage: halvern-parameter-list OUT.json [PANEL.json]\n");
        return 2;
    }

    if (! write (argv[1], ParameterListJson::text()))
        return 1;
    if (argc == 3 && ! write (argv[2], PanelTableJson::text()))
        return 1;
    return 0;
}
