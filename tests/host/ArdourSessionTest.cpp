// Halvern in a real DAW: Debian's Ardour 7, headless (ardour7-lua with the
// dummy audio backend), with the VST3 and the LV2 build each on a stereo
// track. The session is made, its parameters set and exported, saved,
// reloaded and exported again; and a factory preset is loaded into both as
// Ardour's preset menu loads it. Ardour's home, configuration, plug-in cache
// and the installed factory presets live in a temporary folder.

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

    ProcessResult session (const juce::String& phase, const juce::String& preset = {}) const
    {
        juce::StringPairArray extra;
        extra.set ("HALVERN_PHASE", phase);
        extra.set ("HALVERN_PRESET", preset);
        extra.set ("HALVERN_SETTINGS", sessionSettings());
        extra.set ("HALVERN_SESSION_DIR", sessionFolder().getFullPathName());
        extra.set ("HALVERN_EXPORT_DIR", exports (phase).getFullPathName());

        // Ardour 7.3's luasession now and then corrupts its own heap while it
        // exports on a busy machine and dies by SIGABRT or SIGSEGV, in its
        // export channels (memcheck finds no error in it or the plug-ins
        // when it runs the same session): such a run is tried again, four times
        // at most (under a full test run's load it crashed three times in a
        // row once), from the same start: the session folder and Ardour's
        // configuration as they were before the phase (a crashed run leaves
        // its pending and recovery files there, and its retries crashed more
        // often). A session that hangs is killed (exit code 124) and fails
        // the test.
        const auto config = root.getChildFile ("config");
        const auto configBefore = root.getChildFile ("config-before-" + phase);
        const auto sessionBefore = root.getChildFile ("session-before-" + phase);
        configBefore.deleteRecursively();
        sessionBefore.deleteRecursively();
        const bool kept = config.copyDirectoryTo (configBefore) &&
                          (! sessionFolder().isDirectory() || sessionFolder().copyDirectoryTo (sessionBefore));
        for (int attempt = 1;; ++attempt)
        {
            exports (phase).deleteRecursively();
            exports (phase).createDirectory();
            if (attempt > 1 && kept)
            {
                config.deleteRecursively();
                configBefore.copyDirectoryTo (config);
                sessionFolder().deleteRecursively();
                if (sessionBefore.isDirectory())
                    sessionBefore.copyDirectoryTo (sessionFolder());
            }
            if (phase == "create")
                sessionFolder().deleteRecursively();

            // The shell reports how luasession ended: the framework's child
            // process gives 0 for a death by a signal.
            auto result = run ({ "sh", "-c", "\"$@\"; echo \"luasession exit status $?\"", "sh", "timeout",
                                 "--kill-after=10", juce::String (hangSeconds), ardourLua.getFullPathName(),
                                 scripts.getChildFile ("halvern-session.lua").getFullPathName() },
                               extra);
            const auto status = result.output.fromLastOccurrenceOf ("luasession exit status ", false, false);
            result.exitCode = status.isEmpty() ? -1 : status.trim().getIntValue();
            const bool crashed = result.exitCode == 128 + 6 || result.exitCode == 128 + 11;
            if (! crashed || attempt == 5)
                return result;
            std::cout << "luasession died in phase " << phase << " (exit status " << result.exitCode
                      << "); running the phase again from the session and configuration before it\n";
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
};

TEST_F (ArdourSession, ExportSaveReloadReexport)
{
    ASSERT_NO_FATAL_FAILURE (scanVst3());

    const auto created = session ("create");
    ASSERT_EQ (created.exitCode, 0) << created.output;
    ASSERT_TRUE (created.output.contains ("saved")) << created.output;

    const auto reloaded = session ("reload");
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;

    // Every parameter as set, and again after the reload, as the VST3 host
    // reads it back from the plug-in.
    for (const auto* output : { &created.output, &reloaded.output })
    {
        const auto values = reportedParameters (*output, "VST3");
        for (const auto& [id, expected] : normalisedSettings)
        {
            ASSERT_EQ (values.count (id), 1u) << id << "\n" << *output;
            EXPECT_NEAR (values.at (id), expected, 1e-6) << id << "\n" << *output;
        }
    }
    // Ardour shows LV2 properties only as it sets them, so the LV2 build's
    // values are checked where they are kept: in the state it saved.
    const auto lv2Values = reportedParameters (created.output, "LV2");
    const auto lv2Saved = savedLv2Parameters (sessionFolder());
    for (const auto& [id, expected] : plainSettings)
    {
        ASSERT_EQ (lv2Values.count (id), 1u) << id << "\n" << created.output;
        EXPECT_NEAR (lv2Values.at (id), expected, 1e-6) << id;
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
        const auto first = readWav (exports ("create").getChildFile (juce::String (kind) + ".wav"));
        const auto again = readWav (exports ("reload").getChildFile (juce::String (kind) + ".wav"));
        ASSERT_EQ (first.getNumChannels(), 2) << kind;
        ASSERT_EQ (first.getNumSamples(), 144000) << kind;
        ASSERT_EQ (again.getNumSamples(), first.getNumSamples()) << kind;

        // The tone comes out 2400 samples late: the plug-in's own delay.
        EXPECT_EQ (first.getMagnitude (0, 2400), 0.0f) << kind;
        EXPECT_GT (first.getMagnitude (2400, 4800), 0.1f) << kind;

        // LV2: the same samples. VST3: the smoothers reach their targets by
        // a different path when set one by one than when restored at once,
        // which leaves the settled gains a float step apart.
        EXPECT_LE (largestDifference (first, again), juce::String (kind) == "LV2" ? 0.0f : 1.0e-6f) << kind;
    }

    // Both builds process alike; they differ only by the float rounding of
    // normalised against plain parameter values.
    const auto vst3 = readWav (exports ("reload").getChildFile ("VST3.wav"));
    const auto lv2 = readWav (exports ("reload").getChildFile ("LV2.wav"));
    EXPECT_LT (largestDifference (vst3, lv2), 1.0e-4f);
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
    // LV2: the values in the state Ardour saved after the preset.
    const auto lv2 = savedLv2Parameters (sessionFolder());
    for (const auto& [id, expected] : preset)
    {
        ASSERT_EQ (lv2.count (id), 1u) << id << " missing from the saved LV2 state";
        EXPECT_NEAR (lv2.at (id), expected, 1e-4) << id << " after " << presetName;
    }
}
