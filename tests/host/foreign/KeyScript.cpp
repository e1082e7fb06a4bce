/*
 * Plays a script word by word and finds out what each word did by comparing snapshots. The
 * parameter texts are read once before the first word and again after each one, and the later set
 * becomes the baseline for the next step. A key word is turned into X key codes and sent as fake
 * events, with the caller's pump run in between so that the editor can react. A word that fails
 * ends the run there, while the effects of earlier steps remain.
 */
#include "KeyScript.h"

#include "engine/ParameterTable.h"

#include <X11/extensions/XTest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace
{
// Every parameter's value text, by its name.
std::map<std::string, std::string> allValues (EmbeddedEditor& editor)
{
    std::map<std::string, std::string> values;
    for (const auto& p : ParameterTable::parameters)
        values[p.name] = editor.valueText (p.name);
    return values;
}

// The key's X key codes: the modifiers first, the key itself last; empty
// when the name is no key of this keyboard.
std::vector<KeyCode> keyCodes (Display* display, const std::string& word)
{
    // The code names a key, not a character, so shift has to be spelled out. "shift+Tab" gives the
    // code of Shift_L, then that of Tab.
    std::vector<KeyCode> codes;
    std::string rest = word;
    const std::pair<const char*, const char*> modifiers[] = { { "ctrl+", "Control_L" },
                                                              { "alt+", "Alt_L" },
                                                              { "shift+", "Shift_L" } };
    // Passes repeat until one strips nothing, so prefixes may come in any order. The size test
    // leaves a bare "ctrl+" whole, and it then fails as an unknown key.
    for (bool found = true; found;)
    {
        found = false;
        for (const auto& [prefix, key] : modifiers)
            if (rest.rfind (prefix, 0) == 0 && rest.size() > std::string (prefix).size())
            {
                codes.push_back (XKeysymToKeycode (display, XStringToKeysym (key)));
                rest = rest.substr (std::string (prefix).size());
                found = true;
            }
    }
    const auto symbol = XStringToKeysym (rest.c_str());
    const auto code = symbol == NoSymbol ? 0 : XKeysymToKeycode (display, symbol);
    if (code == 0)
        return {};
    codes.push_back (code);
    return codes;
}
} // namespace

bool runKeyScript (Display* display, EmbeddedEditor& editor, const std::string& script,
                   const std::function<void (int)>& pump, const std::function<bool()>& reopen)
{
    std::istringstream words (script);
    std::string word;
    auto before = allValues (editor);
    for (int step = 1; words >> word; ++step)
    {
        // Emptied at each step so that the host lines printed below belong to this word alone.
        editor.hostWindow.keys.clear();
        if (word == "reopen")
        {
            if (! reopen())
                return false;
            pump (600);
        }
        else
        {
            const auto codes = keyCodes (display, word);
            if (codes.empty())
            {
                std::fprintf (stderr, "halvern-foreign-host: no key \"%s\"\n", word.c_str());
                return false;
            }
            for (const auto code : codes)
            {
                XTestFakeKeyEvent (display, code, True, CurrentTime);
                XFlush (display);
                pump (20);
            }
            // Released in reverse, so a modifier is still down when the key itself goes up.
            for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            {
                XTestFakeKeyEvent (display, *code, False, CurrentTime);
                XFlush (display);
                pump (20);
            }
            pump (60);
        }

        const auto after = allValues (editor);
        bool changed = false;
        for (const auto& [title, value] : after)
            if (before[title] != value)
            {
                std::printf ("step %d %s changed %s: %s -> %s\n", step, word.c_str(), title.c_str(),
                             before[title].c_str(), value.c_str());
                changed = true;
            }
        if (! changed)
            std::printf ("step %d %s unchanged\n", step, word.c_str());
        for (const auto& key : editor.hostWindow.keys)
            std::printf ("step %d %s host %s\n", step, word.c_str(), key.c_str());
        before = after;
    }
    std::fflush (stdout);
    return true;
}
