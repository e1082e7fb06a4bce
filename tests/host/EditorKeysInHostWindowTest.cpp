// The editor's keyboard with the editor embedded as a host that is not built
// on JUCE embeds it (halvern-foreign-host: a plain X window, the host's own
// event loop, keys typed through XTest), through VST3 and LV2: Tab walks
// every control in reading order, each control's keys change its parameter
// by the documented steps as the host reads it back, and the keys the editor
// does not use reach the host's own window.

#include "EditorInHostWindow.h"
#include "editor/PanelTable.h"

#include <cstring>
#include <iterator>
#include <map>
#include <vector>

namespace
{
// What one key of a script did, from halvern-foreign-host's "step" lines.
struct Step
{
    juce::String key;
    std::map<juce::String, std::pair<double, double>> changed; // title -> plain value before and after
    juce::StringArray hostSaw;                                 // "press space", "release space", ...
};

// A parameter's text as a number in its own units: VST3 gives the value
// texts ("12db", "on", "0.5"), LV2's state the plain numbers.
double plainOf (const juce::String& text)
{
    const std::map<juce::String, double> words{ { "off", 0 },  { "on", 1 },   { "6db", 0 },
                                                { "12db", 1 }, { "24db", 2 }, { "48db", 3 } };
    const auto word = words.find (text.trim());
    return word != words.end() ? word->second : text.getDoubleValue();
}

struct KeyRun
{
    ProcessResult result;
    std::vector<Step> steps;
};

// How the host treats the keyboard focus: left on the editor's window once
// it takes it, as a window manager does (-1), or taken back to the host's
// own window at once or a little later, as toolkit hosts do (milliseconds).
struct Host
{
    const char* format;
    int focusTakenBackAfterMs;

    juce::String name() const
    {
        return juce::String (format) + (focusTakenBackAfterMs < 0 ? juce::String()
                                                                  : " (the host takes the focus back after " +
                                                                        juce::String (focusTakenBackAfterMs) + " ms)");
    }
};

const Host hosts[] = { { "vst3", -1 }, { "vst3", 0 }, { "vst3", 150 }, { "lv2", -1 }, { "lv2", 0 } };

KeyRun typeKeys (const Host& host, const juce::StringArray& keys)
{
    const auto* bundle = juce::String (host.format) == "vst3" ? HALVERN_BUILD_BUNDLE : HALVERN_LV2_BUNDLE;
    juce::StringArray args{ HALVERN_FOREIGN_HOST,     "--format", host.format, "--plugin", bundle, "--keys",
                            keys.joinIntoString (" ") };
    if (host.focusTakenBackAfterMs >= 0)
        args.addArray ({ "--host-keeps-focus", juce::String (host.focusTakenBackAfterMs) });
    KeyRun run;
    run.result = runProcess (args, 120000);
    run.steps.resize ((size_t) keys.size());
    for (const auto& line : juce::StringArray::fromLines (run.result.output))
    {
        if (! line.startsWith ("step "))
            continue;
        const int n = line.fromFirstOccurrenceOf ("step ", false, false).getIntValue();
        if (n < 1 || n > keys.size())
            continue;
        auto& step = run.steps[(size_t) n - 1];
        step.key = keys[n - 1];
        const auto what = line.fromFirstOccurrenceOf (" " + step.key + " ", false, false);
        if (what.startsWith ("changed "))
        {
            const auto values = what.fromFirstOccurrenceOf (": ", false, false);
            step.changed[what.fromFirstOccurrenceOf ("changed ", false, false)
                             .upToFirstOccurrenceOf (":", false, false)] = {
                plainOf (values.upToFirstOccurrenceOf (" -> ", false, false)),
                plainOf (values.fromLastOccurrenceOf ("-> ", false, false))
            };
        }
        else if (what.startsWith ("host "))
            step.hostSaw.add (what.fromFirstOccurrenceOf ("host ", false, false));
    }
    return run;
}

juce::String describe (const Step& step)
{
    juce::String text = step.key + ":";
    for (const auto& [title, value] : step.changed)
        text << " " << title << " " << value.first << " -> " << value.second;
    if (step.changed.empty())
        text << " nothing changed";
    if (! step.hostSaw.isEmpty())
        text << "; the host saw " << step.hostSaw.joinIntoString (", ");
    return text;
}

// A control of the reading order, and the keys that show it holds the focus:
// what they change (its own parameter, by `change`) or, for the meter, that
// they change nothing.
struct Place
{
    const char* title; // nullptr: the meter
    const char* keys;  // typed once the control has the focus
    double change;     // the parameter's change after the first key
};

const Place readingOrder[] = {
    { "Input gain", "Up Down", 0.5 },
    { "Mix", "Up Down", 1 },
    { "Output gain", "Up Down", 0.5 },
    { "Frequency", "Up Down", 1 },
    { "Drive", "Up Down", 1 },
    { "Tone", "Up Down", 1 },
    { "Position", "Up Down", 1 },
    { "Position active", "space", -1 },
    { "Link", "space", 1 },
    { "Style", "Down Up", 1 },
    { "Solo", "space", 1 },
    { nullptr, "Up", 0 },
};

// The controls the keyboard reaches, by the panel's table.
int reachableControls()
{
    int n = 0;
    for (const auto& row : PanelTable::controls)
        n += row.focusOrder >= 0 ? 1 : 0;
    return n;
}

// The place of a title in readingOrder (1 for the first).
int placeOf (const char* title)
{
    for (size_t i = 0; i < std::size (readingOrder); ++i)
        if (readingOrder[i].title != nullptr && std::strcmp (readingOrder[i].title, title) == 0)
            return (int) i + 1;
    return 0;
}
} // namespace

// From a freshly opened window (Position active switched on first, so that
// the Position knob takes part), Tab reaches each of the twelve controls in
// reading order, one press each, and wraps; Shift-Tab walks back. The
// control holding the focus is read back through the host: the keys typed
// then change its parameter and no other.
TEST_F (EditorInHostWindow, TabWalksEveryControlInReadingOrderInAForeignHostWindow)
{
    ASSERT_EQ ((int) std::size (readingOrder), reachableControls())
        << "a control was added to editor/PanelTable.h: add its title, the keys that show it has the focus and "
           "their change to readingOrder in tests/host/EditorKeysInHostWindowTest.cpp, at its place";
    // Position active's place: Position, before it, is skipped while off.
    const int positionActive = placeOf ("Position active");
    for (const auto& host : hosts)
    {
        juce::StringArray keys;
        for (int i = 1; i < positionActive; ++i)
            keys.add ("Tab");
        keys.addArray ({ "space", "reopen" });
        struct Expected
        {
            int step; // index into keys
            const Place* place;
            int tabs;
        };
        std::vector<Expected> expected;
        int tabs = 0;
        const auto visit = [&] (const char* tab, const Place& place)
        {
            keys.add (tab);
            ++tabs;
            expected.push_back ({ keys.size(), &place, tabs });
            keys.addArray (juce::StringArray::fromTokens (place.keys, " ", ""));
        };
        for (const auto& place : readingOrder)
            visit ("Tab", place);
        visit ("Tab", readingOrder[0]);                                  // wraps to the first
        visit ("shift+Tab", readingOrder[std::size (readingOrder) - 1]); // and back to the last
        const Place soloBackOff{ "Solo", "space", -1 };
        visit ("shift+Tab", soloBackOff);

        const auto run = typeKeys (host, keys);
        ASSERT_EQ (run.result.exitCode, 0) << host.name() << "\n" << run.result.output;
        const auto what = host.name() + "\n" + run.result.output;
        const auto& switched = run.steps[(size_t) positionActive - 1];
        EXPECT_TRUE (switched.changed.size() == 1 && switched.changed.count ("Position active") == 1)
            << positionActive - 1 << " presses of Tab reach Position active while Position is off; "
            << describe (switched) << "\n"
            << what;

        for (const auto& e : expected)
        {
            const auto& tab = run.steps[(size_t) e.step - 1];
            const auto& first = run.steps[(size_t) e.step];
            const auto name = juce::String (e.place->title != nullptr ? e.place->title : "the meter");
            EXPECT_TRUE (tab.changed.empty() && tab.hostSaw.isEmpty())
                << "Tab press " << e.tabs << " changes nothing and stays in the editor: " << describe (tab) << "\n"
                << what;
            if (e.place->title == nullptr)
            {
                EXPECT_TRUE (first.changed.empty())
                    << "Tab press " << e.tabs << " should reach the meter, but " << describe (first) << "\n"
                    << what;
                continue;
            }
            EXPECT_EQ (first.changed.size(), 1u)
                << "Tab press " << e.tabs << " should reach " << name << ", but " << describe (first) << "\n"
                << what;
            const auto change = first.changed.find (name);
            if (change == first.changed.end())
            {
                ADD_FAILURE() << "Tab press " << e.tabs << " should reach " << name << ", but " << describe (first)
                              << "\n"
                              << what;
                break; // the rest of the walk follows from here
            }
            EXPECT_NEAR (change->second.second - change->second.first, e.place->change, 1e-6)
                << name << ": " << describe (first) << "\n"
                << what;
        }
        std::cout << host.name() << ": " << expected[std::size (readingOrder) - 1].tabs << " presses of Tab reach all "
                  << std::size (readingOrder) << " controls\n";
    }
}

// The keys of a slider and a knob by the documented steps (Input gain: 0.5,
// Shift 0.1, Page 6 dB; Frequency: 1, 1, 10 Hz), Home / End to the range's
// ends, Delete / Backspace to the default; Return opens the typed entry,
// digits and Return commit, Escape closes it unchanged. Each value is read
// back through the host layer.
TEST_F (EditorInHostWindow, ControlKeysChangeParametersByTheirStepsInAForeignHostWindow)
{
    struct Key
    {
        const char* key;
        const char* title; // the parameter it changes, nullptr: none
        double value;      // to this
    };
    const Key script[] = {
        { "Tab", nullptr, 0 },
        { "Up", "Input gain", 0.5 },
        { "Right", "Input gain", 1.0 },
        { "shift+Down", "Input gain", 0.9 },
        { "Prior", "Input gain", 6.9 }, // Page Up
        { "Left", "Input gain", 6.4 },
        { "Next", "Input gain", 0.4 }, // Page Down
        { "End", "Input gain", 48 },
        { "Home", "Input gain", -48 },
        { "Delete", "Input gain", 0 },
        { "End", "Input gain", 48 },
        { "BackSpace", "Input gain", 0 },
        { "Tab", nullptr, 0 },
        { "Tab", nullptr, 0 },
        { "Tab", nullptr, 0 },
        { "Up", "Frequency", 171 },
        { "shift+Up", "Frequency", 172 },
        { "Prior", "Frequency", 182 },
        { "Next", "Frequency", 172 },
        { "Home", "Frequency", 20 },
        { "Delete", "Frequency", 170 },
        { "Return", nullptr, 0 },
        { "9", nullptr, 0 },
        { "5", nullptr, 0 },
        { "Return", "Frequency", 95 },
        { "Return", nullptr, 0 },
        { "3", nullptr, 0 },
        { "0", nullptr, 0 },
        { "0", nullptr, 0 },
        { "Escape", nullptr, 0 },
        { "Down", "Frequency", 94 }, // the knob keeps the keyboard after the entry
    };
    ASSERT_EQ ((int) std::size (readingOrder), reachableControls())
        << "a control was added to editor/PanelTable.h: this script's Tabs walk the reading order; add a Tab for it "
           "at its place (tests/host/EditorKeysInHostWindowTest.cpp), and its row to readingOrder";
    juce::StringArray keys;
    for (const auto& k : script)
        keys.add (k.key);

    for (const auto& host : hosts)
    {
        const auto run = typeKeys (host, keys);
        ASSERT_EQ (run.result.exitCode, 0) << host.name() << "\n" << run.result.output;
        for (size_t i = 0; i < std::size (script); ++i)
        {
            const auto& step = run.steps[i];
            const auto what = host.name() + " key " + juce::String ((int) i + 1) + " " + describe (step);
            EXPECT_TRUE (step.hostSaw.isEmpty()) << "a key the editor uses stays in it; " << what;
            if (script[i].title == nullptr)
            {
                EXPECT_TRUE (step.changed.empty()) << what;
                continue;
            }
            const auto change = step.changed.find (script[i].title);
            if (change == step.changed.end() || step.changed.size() != 1)
            {
                ADD_FAILURE() << "expected " << script[i].title << " -> " << script[i].value << "; " << what << "\n"
                              << run.result.output;
                break; // the later values follow from this one
            }
            EXPECT_NEAR (change->second.second, script[i].value, 1e-4) << what;
        }
    }
}

// Keys the editor does not use reach the host's own window, pressed and
// released, with their modifiers: Space (a host's play / stop) while a knob
// or nothing has the focus, Ctrl combinations, letters, Escape with no entry
// open. Keys the editor uses (Space on a switch, the arrows on a knob, Tab)
// do not, and the unused ones change nothing.
TEST_F (EditorInHostWindow, KeysTheEditorDoesNotUseReachTheForeignHostWindow)
{
    struct Key
    {
        const char* key;
        const char* hostSees; // "" when the editor uses the key
    };
    const Key script[] = {
        { "space", "space" },     // nothing focused yet
        { "Tab", "" },            // Input gain
        { "space", "space" },     // a slider does not use Space
        { "ctrl+s", "ctrl+s" },   // a host's save
        { "ctrl+z", "ctrl+z" },   // undo
        { "q", "q" },             // a letter
        { "shift+r", "shift+r" }, //
        { "alt+Up", "alt+Up" },   // an arrow the slider leaves alone
        { "Escape", "Escape" },   // no entry open
        { "Up", "" },             // the slider's own
        { "Tab", "" },            // Mix
        { "Tab", "" },            // Output gain
        { "Tab", "" },            // Frequency
        { "Tab", "" },            // Drive
        { "Tab", "" },            // Tone
        { "Tab", "" },            // Position active (Position is off)
        { "space", "" },          // the switch's own
        { "F5", "F5" },           //
    };
    juce::StringArray keys;
    for (const auto& k : script)
        keys.add (k.key);

    for (const auto& host : hosts)
    {
        const auto run = typeKeys (host, keys);
        ASSERT_EQ (run.result.exitCode, 0) << host.name() << "\n" << run.result.output;
        for (size_t i = 0; i < std::size (script); ++i)
        {
            const auto& step = run.steps[i];
            const auto what = host.name() + " key " + juce::String ((int) i + 1) + " " + describe (step);
            const juce::String sees (script[i].hostSees);
            if (sees.isEmpty())
            {
                EXPECT_TRUE (step.hostSaw.isEmpty()) << "the editor uses this key; " << what;
                continue;
            }
            EXPECT_EQ (step.hostSaw.joinIntoString (", "), "press " + sees + ", release " + sees)
                << "the key should reach the host's window, pressed and released; " << what;
            EXPECT_TRUE (step.changed.empty()) << what;
        }
    }
}
