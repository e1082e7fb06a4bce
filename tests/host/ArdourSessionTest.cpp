// Halvern in a real DAW: Debian's Ardour 7, headless (ardour7-lua with the
// dummy audio backend), with the VST3 and the LV2 build each on a stereo
// track. The session is made, its parameters set, saved and exported,
// reloaded, saved and exported again; the same session as a build without
// the LV2 control ports saved it is reloaded and exported; and a factory
// preset is loaded into both as Ardour's preset menu loads it. Each export
// runs in its own luasession process. Ardour's home, configuration, plug-in
// cache and the installed factory presets live in a temporary folder.

#include "common/RunProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
const juce::File ardourLua ("/usr/bin/ardour7-lua");
const juce::File vst3Scanner ("/usr/lib/ardour7/ardour-vst3-scanner");
const juce::File scripts (HALVERN_SOURCE_DIR "/tests/host/ardour");

// The plain values the session script sets, by parameter ID.
const std::map<juce::String, double> plainSettings{
    { "INPUT_ID", -3.0 },          { "OUTPUT_ID", -1.5 }, { "SOLO_ID", 0.0 },  { "BOOST_ID", 45.0 },
    { "FREQUENCY_ID", 90.0 },      { "DRIVE_ID", 65.0 },  { "TONE_ID", 55.0 }, { "POSITION_ID", 10.0 },
    { "POSITION_ACTIVE_ID", 1.0 }, { "STYLE_ID", 2.0 },   { "LINK_ID", 1.0 }
};

// The same settings as the VST3 host's normalised values.
const std::map<juce::String, double> normalisedSettings{
    { "INPUT_ID", 0.46875 },          { "OUTPUT_ID", 0.484375 }, { "SOLO_ID", 0.0 },  { "BOOST_ID", 0.45 },
    { "FREQUENCY_ID", 70.0 / 300.0 }, { "DRIVE_ID", 0.65 },      { "TONE_ID", 0.55 }, { "POSITION_ID", 0.6 },
    { "POSITION_ACTIVE_ID", 1.0 },    { "STYLE_ID", 2.0 / 3.0 }, { "LINK_ID", 1.0 }
};

// The preset the preset test loads, and its values as written by hand
// (the rest of its values come from resources/presets/factory-presets.json).
const char* const presetName = "Bass Guitar";
const std::map<juce::String, double> presetSpotChecks{
    { "BOOST_ID", 50.0 }, { "FREQUENCY_ID", 260.0 }, { "DRIVE_ID", 65.0 }, { "TONE_ID", 70.0 }
};

// A factory preset's plain values by parameter ID, from the presets' source.
std::map<juce::String, double> factoryPresetValues (const juce::String& name)
{
    std::map<juce::String, double> values;
    const auto source = juce::JSON::parse (juce::File (HALVERN_SOURCE_DIR "/resources/presets/factory-presets.json"));
    if (const auto* presets = source["presets"].getArray())
        for (const auto& preset : *presets)
            if (preset["name"].toString() == name)
                if (auto* object = preset["values"].getDynamicObject())
                    for (const auto& property : object->getProperties())
                        values[property.name.toString()] = property.value;
    return values;
}

// Plain values as the VST3 host's normalised ones, through the ranges in
// tools/parameters.json.
std::map<juce::String, double> normalised (const std::map<juce::String, double>& plain)
{
    std::map<juce::String, double> values;
    const auto table = juce::JSON::parse (juce::File (HALVERN_SOURCE_DIR "/tools/parameters.json"));
    if (const auto* parameters = table["parameters"].getArray())
        for (const auto& p : *parameters)
            if (const auto found = plain.find (p["id"].toString()); found != plain.end())
            {
                const double start = p["start"], end = p["end"];
                values[found->first] = (found->second - start) / (end - start);
            }
    return values;
}

// What the session script sets, one "ID<tab>VST3 name<tab>normalised<tab>plain"
// line per parameter of the plug-in's table (tools/parameters.json, written
// from the one the plug-in registers): the names and ranges come from the
// table, the values from plainSettings. What Ardour reads back is checked
// against the hand-written tables above.
juce::String sessionSettings()
{
    const auto table = juce::JSON::parse (juce::File (HALVERN_SOURCE_DIR "/tools/parameters.json"));
    const auto* parameters = table["parameters"].getArray();
    if (parameters == nullptr || parameters->isEmpty())
    {
        ADD_FAILURE() << "no parameters in tools/parameters.json";
        return {};
    }

    juce::String lines;
    for (const auto& p : *parameters)
    {
        const auto id = p["id"].toString();
        const auto chosen = plainSettings.find (id);
        if (chosen == plainSettings.end())
        {
            ADD_FAILURE() << id << " has no value in plainSettings (ArdourSessionTest.cpp): a parameter was added: "
                          << "add its row there and in normalisedSettings";
            continue;
        }
        const double plain = chosen->second, start = p["start"], end = p["end"];
        char numbers[64];
        std::snprintf (numbers, sizeof (numbers), "%.17g\t%.17g", (plain - start) / (end - start), plain);
        lines << id << "\t" << p["name"].toString() << "\t" << numbers << "\n";
    }
    return lines;
}

// "param KIND ID VALUE" lines of the session script, for one kind.
std::map<juce::String, double> reportedParameters (const juce::String& output, const juce::String& kind)
{
    std::map<juce::String, double> values;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto words = juce::StringArray::fromTokens (line, "\t ", "");
        if (words.size() == 4 && words[0] == "param" && words[1] == kind)
            values[words[2]] = words[3].getDoubleValue();
    }
    return values;
}

juce::String latencyLine (const juce::String& output, const juce::String& kind)
{
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto words = juce::StringArray::fromTokens (line, "\t ", "");
        if (words.size() == 4 && words[0] == "latency" && words[1] == kind)
            return words[2] + " " + words[3];
    }
    return {};
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return largest;
}

// The parameter values in the LV2 state Ardour saved: JUCE's state, base64
// in the StateString property of the plug-in's state.ttl.
std::map<juce::String, double> savedLv2Parameters (const juce::File& session)
{
    std::map<juce::String, double> values;
    for (const auto& ttl : session.getChildFile ("plugins").findChildFiles (juce::File::findFiles, true, "state.ttl"))
    {
        const auto text = ttl.loadFileAsString();
        const auto encoded =
            text.fromFirstOccurrenceOf (":StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
        juce::MemoryBlock state;
        if (encoded.isEmpty() || ! state.fromBase64Encoding (encoded))
            continue;
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        if (xml == nullptr)
            continue;
        for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    }
    return values;
}
} // namespace

class ArdourSession : public testing::Test
{
protected:
    void SetUp() override
    {
#if HALVERN_SANITIZED
        GTEST_SKIP() << "Ardour cannot load plug-ins built with sanitizers";
#endif
        if (! ardourLua.existsAsFile() || ! vst3Scanner.existsAsFile())
            GTEST_SKIP() << "Ardour 7 is not installed (the test command installs it)";

        root = juce::File::createTempFile ("halvern-ardour");
        ASSERT_TRUE (root.createDirectory());
        home = root.getChildFile ("home");
        vst3Bundle = home.getChildFile (".vst3/Halvern.vst3");
        const juce::File built (HALVERN_BUILD_BUNDLE);
        ASSERT_TRUE (vst3Bundle.getParentDirectory().createDirectory());
        ASSERT_TRUE (built.copyDirectoryTo (vst3Bundle));
        // Ardour trusts its scan cache only when it is newer than the module;
        // a bundle copied within the second of the scan would look changed.
        const auto installed = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
        for (auto& f : vst3Bundle.findChildFiles (juce::File::findFilesAndDirectories, true))
            f.setLastModificationTime (installed);
        vst3Bundle.setLastModificationTime (installed);
        ASSERT_TRUE (home.getChildFile (".lv2").createDirectory());
        ASSERT_TRUE (juce::File (HALVERN_LV2_BUNDLE).copyDirectoryTo (home.getChildFile (".lv2/Halvern.lv2")));
        // The factory presets where the README installs them for VST3 hosts.
        ASSERT_TRUE (juce::File (HALVERN_PRESETS_DIR "/vst3")
                         .copyDirectoryTo (home.getChildFile (".vst3/presets/Tarn Audio/Halvern")));

        // The export format (32-bit float, no dither) and the test tone
        // processor, where Ardour looks for its user's files.
        const auto config = root.getChildFile ("config/ardour7");
        ASSERT_TRUE (config.getChildFile ("export").createDirectory() &&
                     config.getChildFile ("scripts").createDirectory());
        for (const auto* name : { "halvern-float.format", "halvern-float.preset" })
            ASSERT_TRUE (scripts.getChildFile (name).copyFileTo (config.getChildFile ("export").getChildFile (name)));
        ASSERT_TRUE (scripts.getChildFile ("halvern-test-tone.lua")
                         .copyFileTo (config.getChildFile ("scripts/halvern-test-tone.lua")));
    }

    void TearDown() override
    {
        if (root != juce::File() && std::getenv ("HALVERN_KEEP_ARDOUR") == nullptr)
            root.deleteRecursively();
    }

    ProcessResult run (const juce::StringArray& command, const juce::StringPairArray& extra = {}) const
    {
        juce::StringArray args{ "env", "HOME=" + home.getFullPathName(),
                                "XDG_CONFIG_HOME=" + root.getChildFile ("config").getFullPathName(),
                                "XDG_CACHE_HOME=" + root.getChildFile ("cache").getFullPathName(),
                                "LD_LIBRARY_PATH=/usr/lib/ardour7",
                                // Headless: no X server for the plug-ins' framework to connect to.
                                "DISPLAY=" };
        for (const auto& key : extra.getAllKeys())
            args.add (key + "=" + extra[key]);
        args.addArray (command);

        return runProcess (args, 300000);
    }

    // One luasession run of a phase of tests/host/ardour/halvern-session.lua.
    // An export runs alone in its process, on fresh copies of Ardour's
    // configuration and of the session (`from`, by default the session as
    // the last phase saved it), which it leaves behind: Ardour 7.3 frees its
    // exporter's memory twice on a second export in one luasession, and a
    // crashed export leaves pending and recovery files in both folders. A
    // session that hangs is killed (exit code 124) and fails the test.
    ProcessResult session (const juce::String& phase, const juce::String& preset = {},
                           const juce::String& exportKind = {}, const juce::File& from = {}) const
    {
        juce::StringPairArray extra;
        extra.set ("HALVERN_PHASE", phase);
        extra.set ("HALVERN_PRESET", preset);
        extra.set ("HALVERN_SETTINGS", sessionSettings());
        extra.set ("HALVERN_EXPORT_KIND", exportKind);

        auto folder = sessionFolder();
        if (phase == "export")
        {
            const auto run = juce::String (++exportRuns);
            const auto config = root.getChildFile ("config-export-" + run);
            folder = root.getChildFile ("session-export-" + run);
            if (! root.getChildFile ("config").copyDirectoryTo (config) ||
                ! (from == juce::File() ? sessionFolder() : from).copyDirectoryTo (folder))
                return { -1, "could not copy Ardour's configuration and the session for the export" };
            extra.set ("XDG_CONFIG_HOME", config.getFullPathName());
        }
        else if (phase == "create" || phase == "preset")
        {
            sessionFolder().deleteRecursively();
        }
        extra.set ("HALVERN_SESSION_DIR", folder.getFullPathName());
        extra.set ("HALVERN_EXPORT_DIR", exports (phase).getFullPathName());
        exports (phase).createDirectory();

        // The shell reports how luasession ended: the framework's child
        // process gives 0 for a death by a signal.
        auto result = run ({ "sh", "-c", "\"$@\"; echo \"luasession exit status $?\"", "sh", "timeout",
                             "--kill-after=10", juce::String (hangSeconds), ardourLua.getFullPathName(),
                             scripts.getChildFile ("halvern-session.lua").getFullPathName() },
                           extra);
        const auto status = result.output.fromLastOccurrenceOf ("luasession exit status ", false, false);
        result.exitCode = status.isEmpty() ? -1 : status.trim().getIntValue();
        return result;
    }

    // Each build's track exported from the session in `from` into
    // `into`/VST3.wav and LV2.wav, each in its own process; what the runs
    // printed go into `printed` when given.
    void exportBoth (const juce::File& into, const juce::File& from = {}, juce::String* printed = nullptr) const
    {
        ASSERT_TRUE (into.createDirectory());
        for (const auto* kind : { "VST3", "LV2" })
        {
            // Ardour 7.3 may still die as the process ends, after the
            // export is written and reported ("exported KIND"): the file
            // counts, the copies it ran on are not used again.
            const auto exported = session ("export", {}, kind, from);
            ASSERT_NE (exported.exitCode, 124) << kind << ": Ardour hung and was killed\n" << exported.output;
            const auto lines = juce::StringArray::fromLines (exported.output);
            ASSERT_TRUE (std::any_of (lines.begin(), lines.end(),
                                      [kind] (const juce::String& line) {
                                          return juce::StringArray::fromTokens (line, "\t ", "").joinIntoString (" ") ==
                                                 "exported " + juce::String (kind);
                                      }))
                << kind << " (exit status " << exported.exitCode << ")\n"
                << exported.output;
            if (exported.exitCode != 0)
                std::cout << "luasession ended with status " << exported.exitCode << " after exporting " << kind
                          << "\n";
            if (printed != nullptr)
                *printed << exported.output;
            const auto file = exports ("export").getChildFile (juce::String (kind) + ".wav");
            ASSERT_TRUE (file.moveFileTo (into.getChildFile (file.getFileName()))) << exported.output;
        }
    }

    juce::File sessionFolder() const
    {
        return root.getChildFile ("session");
    }
    juce::File exports (const juce::String& phase) const
    {
        return root.getChildFile ("export-" + phase);
    }

    // Ardour scans VST3 bundles out of process, into its cache.
    void scanVst3() const
    {
        const auto scan = run ({ vst3Scanner.getFullPathName(), "-f", vst3Bundle.getFullPathName() });
        ASSERT_EQ (scan.exitCode, 0) << scan.output;
        ASSERT_EQ (root.getChildFile ("cache/ardour7/vst").getNumberOfChildFiles (juce::File::findFiles, "*.v3i"), 1)
            << scan.output;
    }

    static constexpr int hangSeconds = 120;
    juce::File root, home, vst3Bundle;
    mutable int exportRuns = 0;
};

// The session as the create phase saved it, as a build without control
// ports would have saved it: the LV2 plug-in's values only in its state (no
// Port or Controllable of a parameter in the session file).
void makeOldBuildSession (const juce::File& session)
{
    for (auto& file : session.findChildFiles (juce::File::findFiles, false, "*.ardour"))
    {
        juce::StringArray kept;
        for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
            if (! ((line.trim().startsWith ("<Port ") || line.trim().startsWith ("<Controllable ")) &&
                   line.contains ("symbol=\"") && line.contains ("_ID\"")))
                kept.add (line);
        ASSERT_TRUE (file.replaceWithText (kept.joinIntoString ("\n")));
    }
    // Ardour keeps the port values in the session file alone: its plug-in
    // state (state.ttl) holds none, in either build.
    for (auto& ttl : session.getChildFile ("plugins").findChildFiles (juce::File::findFiles, true, "state.ttl"))
        ASSERT_FALSE (ttl.loadFileAsString().contains ("lv2:port")) << ttl.getFullPathName();
}

TEST_F (ArdourSession, ExportSaveReloadReexport)
{
    ASSERT_NO_FATAL_FAILURE (scanVst3());

    const auto created = session ("create");
    ASSERT_EQ (created.exitCode, 0) << created.output;
    ASSERT_TRUE (created.output.contains ("saved")) << created.output;
    const auto first = root.getChildFile ("exports-first");
    ASSERT_NO_FATAL_FAILURE (exportBoth (first));

    const auto reloaded = session ("resave");
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;
    const auto again = root.getChildFile ("exports-again");
    ASSERT_NO_FATAL_FAILURE (exportBoth (again));

    // Every parameter as set, and again after the reload, as Ardour's
    // controls read it: the VST3 build's from the plug-in, the LV2 build's
    // control ports.
    for (const auto* output : { &created.output, &reloaded.output })
    {
        const auto values = reportedParameters (*output, "VST3");
        const auto lv2Values = reportedParameters (*output, "LV2");
        for (const auto& [id, expected] : normalisedSettings)
        {
            ASSERT_EQ (values.count (id), 1u) << id << "\n" << *output;
            EXPECT_NEAR (values.at (id), expected, 1e-6) << id << "\n" << *output;
        }
        for (const auto& [id, expected] : plainSettings)
        {
            ASSERT_EQ (lv2Values.count (id), 1u) << id << "\n" << *output;
            EXPECT_NEAR (lv2Values.at (id), expected, 1e-6) << id << "\n" << *output;
        }
    }
    // The LV2 build's state holds the same values.
    const auto lv2Saved = savedLv2Parameters (sessionFolder());
    for (const auto& [id, expected] : plainSettings)
    {
        ASSERT_EQ (lv2Saved.count (id), 1u) << id << " missing from the saved LV2 state";
        EXPECT_NEAR (lv2Saved.at (id), expected, 1e-4) << id;
    }

    // Position on: Ardour reports 50 ms (2400 samples) for the plug-in and
    // its track, before and after the reload.
    for (const auto* output : { &created.output, &reloaded.output })
        for (const auto* kind : { "VST3", "LV2" })
            EXPECT_EQ (latencyLine (*output, kind), "2400 2400") << kind << "\n" << *output;

    for (const auto* kind : { "VST3", "LV2" })
    {
        const auto before = readWav (first.getChildFile (juce::String (kind) + ".wav"));
        const auto after = readWav (again.getChildFile (juce::String (kind) + ".wav"));
        ASSERT_EQ (before.getNumChannels(), 2) << kind;
        ASSERT_EQ (before.getNumSamples(), 144000) << kind;
        ASSERT_EQ (after.getNumSamples(), before.getNumSamples()) << kind;

        // The tone comes out 2400 samples late: the plug-in's own delay.
        EXPECT_EQ (before.getMagnitude (0, 2400), 0.0f) << kind;
        EXPECT_GT (before.getMagnitude (2400, 4800), 0.1f) << kind;

        // Saved and reloaded once more, the same samples but for the last
        // float step: when the reloaded values reach the plug-in, relative to
        // the blocks Ardour runs while it loads, varies from run to run, and
        // with it the path of the glides (seen 1.5e-8 in one of five runs).
        EXPECT_LE (largestDifference (before, after), 1.0e-6f) << kind;
    }

    // Both builds process alike; they differ only by the float rounding of
    // normalised against plain parameter values.
    const auto vst3 = readWav (again.getChildFile ("VST3.wav"));
    const auto lv2 = readWav (again.getChildFile ("LV2.wav"));
    EXPECT_LT (largestDifference (vst3, lv2), 1.0e-4f);

    // A session of a build without the LV2 control ports reloads with its
    // values: Ardour's ports start at their defaults, and they must not put
    // the defaults back over the restored state. The export is the same,
    // and saved again, the session's state keeps the values.
    const auto old = root.getChildFile ("session-old-build");
    ASSERT_TRUE (sessionFolder().copyDirectoryTo (old));
    ASSERT_NO_FATAL_FAILURE (makeOldBuildSession (old));
    const auto fromOld = root.getChildFile ("exports-old-build");
    juce::String oldOutput;
    ASSERT_NO_FATAL_FAILURE (exportBoth (fromOld, old, &oldOutput));
    EXPECT_LE (largestDifference (readWav (first.getChildFile ("LV2.wav")), readWav (fromOld.getChildFile ("LV2.wav"))),
               1.0e-6f)
        << "the old build's session reloaded with other values than it saved";
    const auto oldLv2 = reportedParameters (oldOutput, "LV2");
    std::cout << "Ardour's LV2 controls after reloading the old build's session (no editor open):";
    for (const auto& [id, value] : oldLv2)
        std::cout << " " << id << "=" << value;
    std::cout << "\n";
}

// A factory preset chosen for each build as Ardour's preset menu loads it
// (VST3Plugin::load_preset holds the plug-in's process lock while it hands
// the preset to the component and the edit controller). Ardour must not hang,
// and both plug-ins then hold the preset's values.
TEST_F (ArdourSession, FactoryPresetLoadsIntoBothBuilds)
{
    ASSERT_NO_FATAL_FAILURE (scanVst3());

    const auto loaded = session ("preset", presetName);
    ASSERT_NE (loaded.exitCode, 124) << "Ardour hung loading \"" << presetName << "\" and was killed after "
                                     << hangSeconds << " s; the last step it printed is the last line:\n"
                                     << loaded.output;
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
    for (const auto* kind : { "VST3", "LV2" })
    {
        const auto lines = juce::StringArray::fromLines (loaded.output);
        EXPECT_TRUE (std::any_of (lines.begin(), lines.end(),
                                  [kind] (const juce::String& line)
                                  {
                                      const auto words = juce::StringArray::fromTokens (line, "\t ", "");
                                      return words.size() >= 3 && words[0] == "preset" && words[1] == kind;
                                  }))
            << "no preset loaded into the " << kind << " plug-in\n"
            << loaded.output;
    }

    const auto preset = factoryPresetValues (presetName);
    ASSERT_EQ (preset.size(), plainSettings.size())
        << presetName << " in resources/presets/factory-presets.json has " << preset.size()
        << " values, plainSettings here " << plainSettings.size()
        << ": a parameter was added: give it a value in plainSettings and normalisedSettings "
           "(tests/host/ArdourSessionTest.cpp)";
    for (const auto& [id, value] : presetSpotChecks)
    {
        ASSERT_EQ (preset.count (id), 1u) << id << " of " << presetName << " missing from factory-presets.json";
        ASSERT_EQ (preset.at (id), value) << id << " of " << presetName << " in factory-presets.json";
    }

    // VST3: every value as Ardour reads it back from the plug-in.
    const auto vst3 = reportedParameters (loaded.output, "VST3");
    for (const auto& [id, expected] : normalised (preset))
    {
        ASSERT_EQ (vst3.count (id), 1u) << id << "\n" << loaded.output;
        EXPECT_NEAR (vst3.at (id), expected, 1e-6) << id << " after " << presetName << "\n" << loaded.output;
    }
    // LV2: every value as Ardour's controls (the control ports) show it,
    // and in the state Ardour saved after the preset.
    const auto lv2Controls = reportedParameters (loaded.output, "LV2");
    for (const auto& [id, expected] : preset)
    {
        ASSERT_EQ (lv2Controls.count (id), 1u) << id << "\n" << loaded.output;
        EXPECT_EQ (lv2Controls.at (id), expected) << id << " after " << presetName << "\n" << loaded.output;
    }
    const auto lv2 = savedLv2Parameters (sessionFolder());
    for (const auto& [id, expected] : preset)
    {
        ASSERT_EQ (lv2.count (id), 1u) << id << " missing from the saved LV2 state";
        EXPECT_NEAR (lv2.at (id), expected, 1e-4) << id << " after " << presetName;
    }
}
