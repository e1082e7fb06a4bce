// The CLAP build through the suite's own minimal CLAP host: what a CLAP host
// sees of it, and that it sounds exactly as the VST3 build does.

#include "ClapTestHost.h"
#include "FactoryPresets.h"
#include "engine/ParameterQueue.h"
#include "engine/ParameterTable.h"
#include "engine/SignalChain.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <process.h>
#define getpid _getpid
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{
namespace fs = std::filesystem;

// The CLAP ids, written out: they are forever.
const std::map<std::string, clap_id> pinnedIds = {
    { "INPUT_ID", 1 }, { "OUTPUT_ID", 2 }, { "BOOST_ID", 3 },    { "FREQUENCY_ID", 4 },
    { "DRIVE_ID", 5 }, { "TONE_ID", 6 },   { "POSITION_ID", 7 }, { "POSITION_ACTIVE_ID", 8 },
    { "STYLE_ID", 9 }, { "LINK_ID", 10 },  { "SOLO_ID", 11 },
};
constexpr clap_id bypassId = 1000;

clap_id idOf (const char* parameterId)
{
    return pinnedIds.at (parameterId);
}

constexpr double pi = 3.141592653589793;

void setHome (const fs::path& home)
{
#if defined(_WIN32)
    _putenv_s ("USERPROFILE", home.string().c_str());
#else
    setenv ("HOME", home.c_str(), 1);
#endif
}

int run (const std::vector<std::string>& args)
{
#if defined(_WIN32)
    // The C runtime joins the arguments with blanks: each one is quoted.
    std::vector<std::string> quoted;
    for (const auto& a : args)
        quoted.push_back ("\"" + a + "\"");
    std::vector<const char*> argv;
    for (const auto& a : quoted)
        argv.push_back (a.c_str());
    argv.push_back (nullptr);
    return (int) _spawnv (_P_WAIT, args[0].c_str(), argv.data());
#else
    const pid_t pid = fork();
    if (pid == 0)
    {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);
        execv (argv[0], argv.data());
        _exit (127);
    }
    int status = 0;
    waitpid (pid, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
#endif
}

// A test signal with bass, mid and a burst of silence, over several blocks.
WavAudio testSignal (double rate, int channels)
{
    WavAudio audio;
    audio.rate = rate;
    const int frames = (int) (rate * 0.6);
    audio.channels.assign ((size_t) channels, std::vector<float> ((size_t) frames));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            const double silence = (i > frames / 2 && i < frames / 2 + 3000) ? 0.0 : 1.0;
            audio.channels[(size_t) c][(size_t) i] = (float) (silence * (0.5 * std::sin (2 * pi * (55.0 + 10 * c) * t) +
                                                                         0.2 * std::sin (2 * pi * 440.0 * t)));
        }
    return audio;
}

class ClapPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        work = fs::temp_directory_path() / ("halvern-clap-test-" + std::to_string (getpid()));
        fs::create_directories (work);
        setHome (work);
    }
    void TearDown() override { fs::remove_all (work); }

    // A render as halvern-render makes it: values set before activation,
    // blocks of 512, the input followed by `latency` zeros, the first
    // `latency` samples of the output dropped.
    WavAudio renderThroughClap (const WavAudio& in, const std::vector<ClapTestHost::Change>& settings,
                                const std::vector<unsigned char>* state = nullptr)
    {
        ClapTestHost host (HALVERN_CLAP_FILE);
        EXPECT_EQ (host.problem(), "");
        if (! host.problem().empty())
            return {};
        if (in.channels.size() == 1)
        {
            EXPECT_TRUE (host.portsConfig->select (host.plugin, 1));
        }
        if (state != nullptr)
        {
            EXPECT_TRUE (host.loadState (*state));
        }
        host.flush (settings);
        EXPECT_TRUE (host.activate (in.rate, 512));
        const uint32_t latency = host.latency->get (host.plugin);

        auto buffers = in.channels;
        for (auto& b : buffers)
            b.resize (b.size() + latency, 0.0f);
        const size_t total = buffers[0].size();
        for (size_t at = 0; at < total; at += 512)
        {
            std::vector<float*> channels;
            for (auto& b : buffers)
                channels.push_back (b.data() + at);
            host.process (channels, (uint32_t) std::min<size_t> (512, total - at));
        }
        WavAudio out;
        out.rate = in.rate;
        for (auto& b : buffers)
            out.channels.emplace_back (b.begin() + latency, b.end());
        return out;
    }

    WavAudio renderThroughVst3 (const WavAudio& in, const std::vector<std::string>& options)
    {
        const auto input = (work / "in.wav").string(), output = (work / "out.wav").string();
        EXPECT_TRUE (writeFloatWav (input, in));
        std::vector<std::string> args{ HALVERN_RENDER, input,     output,     "--bits",           "32f",
                                       "--force",      "--quiet", "--plugin", HALVERN_VST3_BUNDLE };
        args.insert (args.end(), options.begin(), options.end());
        fs::remove (output);
        EXPECT_EQ (run (args), 0) << "halvern-render failed";
        return readFloatWav (output);
    }

    static void expectBitForBit (const WavAudio& clap, const WavAudio& vst3, const std::string& what,
                                 const char* other = "VST3 (halvern-render)")
    {
        ASSERT_EQ (clap.channels.size(), vst3.channels.size()) << what;
        for (size_t c = 0; c < clap.channels.size(); ++c)
        {
            ASSERT_EQ (clap.channels[c].size(), vst3.channels[c].size()) << what;
            for (size_t i = 0; i < clap.channels[c].size(); ++i)
                if (std::memcmp (&clap.channels[c][i], &vst3.channels[c][i], 4) != 0)
                    FAIL() << what << ": channel " << c << " sample " << i << " is " << clap.channels[c][i]
                           << " through CLAP, " << vst3.channels[c][i] << " through " << other;
        }
    }

    fs::path work;
};

std::vector<unsigned char> componentStateOf (const std::vector<unsigned char>& vstpreset)
{
    // "VST3", version, class ID (32), offset of the chunk list; then entries
    // of id, offset and size (little-endian 64-bit).
    auto get64 = [&] (size_t at)
    {
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | vstpreset.at (at + (size_t) i);
        return v;
    };
    const size_t list = (size_t) get64 (40);
    const uint32_t count = vstpreset.at (list + 4) | vstpreset.at (list + 5) << 8;
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t entry = list + 8 + 20 * i;
        if (std::memcmp (&vstpreset.at (entry), "Comp", 4) == 0)
        {
            const auto offset = (size_t) get64 (entry + 4), size = (size_t) get64 (entry + 12);
            return { vstpreset.begin() + (long) offset, vstpreset.begin() + (long) (offset + size) };
        }
    }
    return {};
}

std::vector<unsigned char> vstpresetOf (const std::vector<unsigned char>& component)
{
    std::vector<unsigned char> b{ 'V', 'S', 'T', '3', 1, 0, 0, 0 };
    const std::string classId = FactoryPresets::classId();
    b.insert (b.end(), classId.begin(), classId.end());
    auto put64 = [&b] (uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            b.push_back ((unsigned char) (v >> (8 * i)));
    };
    const uint64_t listAt = 48 + component.size();
    put64 (listAt);
    b.insert (b.end(), component.begin(), component.end());
    b.insert (b.end(), { 'L', 'i', 's', 't', 1, 0, 0, 0, 'C', 'o', 'm', 'p' });
    put64 (48);
    put64 (component.size());
    return b;
}
} // namespace

TEST_F (ClapPlugin, DescriptorNamesHalvernWithItsFeatures)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    const auto* d = host.plugin->desc;
    EXPECT_STREQ (d->id, "com.tarn-audio.halvern");
    EXPECT_STREQ (d->name, "Halvern");
    EXPECT_STREQ (d->vendor, "Tarn Audio");
    EXPECT_STREQ (d->version, HALVERN_VERSION);
    std::vector<std::string> features;
    for (auto* f = d->features; *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string>{ "audio-effect", "distortion", "stereo", "mono" }));
    EXPECT_EQ (host.factory->create_plugin (host.factory, nullptr, "com.tarn-audio.other"), nullptr);
}

TEST_F (ClapPlugin, ParametersAreTheTablesUnderTheirFixedIdsWithBypassLast)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    ASSERT_EQ (host.params->count (host.plugin), (uint32_t) ParameterTable::count + 1);
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const auto& p = ParameterTable::parameters[i];
        clap_param_info_t info{};
        ASSERT_TRUE (host.params->get_info (host.plugin, (uint32_t) i, &info));
        EXPECT_EQ (info.id, idOf (p.id)) << p.id << ": a parameter was added? give it a new id in both tables";
        EXPECT_STREQ (info.name, p.name);
        EXPECT_EQ (info.min_value, p.start);
        EXPECT_EQ (info.max_value, p.end);
        EXPECT_EQ (info.default_value, p.defaultValue);
        EXPECT_EQ (host.value (info.id), p.defaultValue) << p.id;
        EXPECT_TRUE (info.flags & CLAP_PARAM_IS_AUTOMATABLE) << p.id;
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, p.text != ParameterTable::TextKind::number) << p.id;
        EXPECT_FALSE (info.flags & CLAP_PARAM_IS_BYPASS) << p.id;
    }
    clap_param_info_t bypass{};
    ASSERT_TRUE (host.params->get_info (host.plugin, (uint32_t) ParameterTable::count, &bypass));
    EXPECT_EQ (bypass.id, bypassId);
    EXPECT_TRUE (bypass.flags & CLAP_PARAM_IS_BYPASS);
    EXPECT_TRUE (bypass.flags & CLAP_PARAM_IS_STEPPED);
    EXPECT_FALSE (host.params->get_info (host.plugin, (uint32_t) ParameterTable::count + 1, &bypass));
}

TEST_F (ClapPlugin, ValueTextsAreTheVst3BuildsAndReadBack)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    // The VST3 build's texts (getText) with the unit the VST3 host shows
    // beside them.
    const struct
    {
        const char* id;
        double value;
        const char* text;
    } cases[] = {
        { "INPUT_ID", -12.5, "-12.5 db" },  { "BOOST_ID", 40.0, "40 %" },        { "FREQUENCY_ID", 170.0, "170 hz" },
        { "POSITION_ID", -50.0, "-50 ms" }, { "POSITION_ACTIVE_ID", 1.0, "on" }, { "STYLE_ID", 0.0, "6db" },
        { "STYLE_ID", 3.0, "48db" },        { "LINK_ID", 0.0, "off" },
    };
    for (const auto& c : cases)
    {
        char text[256] = {};
        ASSERT_TRUE (host.params->value_to_text (host.plugin, idOf (c.id), c.value, text, sizeof (text))) << c.id;
        EXPECT_STREQ (text, c.text) << c.id;
        double back = -1;
        ASSERT_TRUE (host.params->text_to_value (host.plugin, idOf (c.id), text, &back)) << c.id;
        EXPECT_EQ (back, c.value) << c.id << " from \"" << text << "\"";
    }
    double typed = -1;
    ASSERT_TRUE (host.params->text_to_value (host.plugin, idOf ("FREQUENCY_ID"), "90", &typed));
    EXPECT_EQ (typed, 90.0);
    char small[3];
    EXPECT_FALSE (host.params->value_to_text (host.plugin, idOf ("FREQUENCY_ID"), 170.0, small, sizeof (small)));
}

TEST_F (ClapPlugin, RendersEqualHalvernRenderBitForBit)
{
    // Each setting as the CLAP host sets it and as halvern-render is told it.
    struct Setting
    {
        const char* id;
        double value;
        const char* text;
    };
    struct Case
    {
        const char* name;
        double rate;
        int channels;
        std::vector<Setting> settings;
    };
    const std::vector<Case> cases = {
        { "defaults", 44100.0, 2, {} },
        { "mix, drive, frequency",
          48000.0,
          2,
          { { "BOOST_ID", 60, "60" }, { "DRIVE_ID", 80, "80" }, { "FREQUENCY_ID", 90, "90" } } },
        { "position active at 44.1 kHz",
          44100.0,
          2,
          { { "BOOST_ID", 50, "50" }, { "POSITION_ACTIVE_ID", 1, "on" }, { "POSITION_ID", -20, "-20" } } },
        { "position active at 22.05 kHz",
          22050.0,
          2,
          { { "BOOST_ID", 50, "50" },
            { "POSITION_ACTIVE_ID", 1, "on" },
            { "POSITION_ID", 35, "35" },
            { "STYLE_ID", 3, "48db" } } },
        { "mono", 44100.0, 1, { { "BOOST_ID", 70, "70" }, { "TONE_ID", 20, "20" }, { "LINK_ID", 1, "on" } } },
    };
    for (const auto& c : cases)
    {
        const auto in = testSignal (c.rate, c.channels);
        std::vector<ClapTestHost::Change> changes;
        std::vector<std::string> options;
        for (const auto& setting : c.settings)
        {
            changes.push_back ({ 0, idOf (setting.id), setting.value });
            options.insert (options.end(), { "--set", std::string (setting.id) + "=" + setting.text });
        }
        expectBitForBit (renderThroughClap (in, changes), renderThroughVst3 (in, options), c.name);
    }
}

TEST_F (ClapPlugin, EveryFactoryPresetLoadedAsVst3StateRendersEqualHalvernRender)
{
    const auto in = testSignal (44100.0, 2);
    ASSERT_FALSE (FactoryPresets::all().empty());
    for (const auto& preset : FactoryPresets::all())
    {
        const auto state = componentStateOf (preset.vstpreset);
        ASSERT_FALSE (state.empty()) << preset.name;
        expectBitForBit (renderThroughClap (in, {}, &state), renderThroughVst3 (in, { "--preset", preset.name }),
                         "preset " + preset.name);
    }
}

TEST_F (ClapPlugin, StateSavedByEachFormatLoadsInTheOther)
{
    const auto in = testSignal (44100.0, 2);
    // CLAP → VST3: the CLAP build's state as a .vstpreset for halvern-render.
    std::vector<unsigned char> clapState;
    {
        ClapTestHost host (HALVERN_CLAP_FILE);
        ASSERT_EQ (host.problem(), "");
        host.flush ({ { 0, idOf ("BOOST_ID"), 45 }, { 0, idOf ("STYLE_ID"), 2 }, { 0, idOf ("OUTPUT_ID"), -3.5 } });
        clapState = host.saveState();
        ASSERT_FALSE (clapState.empty());
    }
    const auto presetFile = (work / "from-clap.vstpreset").string();
    {
        const auto preset = vstpresetOf (clapState);
        std::ofstream (presetFile, std::ios::binary)
            .write ((const char*) preset.data(), (std::streamsize) preset.size());
    }
    expectBitForBit (renderThroughClap (in, {}, &clapState), renderThroughVst3 (in, { "--preset", presetFile }),
                     "CLAP state in the VST3 build");

    // VST3 → CLAP: the VST3 build's saved state loaded by the CLAP build.
    const auto saved = (work / "from-vst3.vstpreset").string();
    ASSERT_TRUE (writeFloatWav ((work / "in.wav").string(), in));
    ASSERT_EQ (run ({ HALVERN_RENDER, (work / "in.wav").string(), (work / "out.wav").string(), "--force", "--plugin",
                      HALVERN_VST3_BUNDLE, "--set", "Mix=65", "--set", "Tone=10", "--set", "Solo=on", "--save-preset",
                      saved, "--quiet" }),
               0);
    std::ifstream file (saved, std::ios::binary);
    const std::vector<unsigned char> preset ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    const auto vst3State = componentStateOf (preset);
    ASSERT_FALSE (vst3State.empty());
    {
        ClapTestHost host (HALVERN_CLAP_FILE);
        ASSERT_TRUE (host.loadState (vst3State));
        EXPECT_EQ (host.value (idOf ("BOOST_ID")), 65.0);
        EXPECT_EQ (host.value (idOf ("TONE_ID")), 10.0);
        EXPECT_EQ (host.value (idOf ("SOLO_ID")), 1.0);
        EXPECT_GT (host.rescans.load(), 0) << "a restored state must make the host rescan the values";
        EXPECT_EQ (host.value (bypassId), 0.0);
        EXPECT_EQ (host.saveState(), vst3State) << "the CLAP build writes back the very bytes the VST3 build wrote";
    }
    // The host's bypass travels in the private data of JUCE's VST3 wrapper,
    // in both formats.
    {
        ClapTestHost host (HALVERN_CLAP_FILE);
        host.flush ({ { 0, bypassId, 1 } });
        const auto bypassedState = host.saveState();
        ClapTestHost other (HALVERN_CLAP_FILE);
        ASSERT_TRUE (other.loadState (bypassedState));
        EXPECT_EQ (other.value (bypassId), 1.0);
        ASSERT_TRUE (other.loadState (vst3State));
        EXPECT_EQ (other.value (bypassId), 0.0);
    }
}

TEST_F (ClapPlugin, DamagedAndDeeplyNestedStatesAreRefusedWithNothingChanged)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    host.flush ({ { 0, idOf ("BOOST_ID"), 33 } });
    const auto before = host.saveState();
    ASSERT_FALSE (before.empty());

    auto frame = [] (const std::string& text)
    {
        std::vector<unsigned char> b{ 0x56, 0x43, 0x32, 0x21 };
        const auto n = (uint32_t) text.size() + 1;
        for (int i = 0; i < 4; ++i)
            b.push_back ((unsigned char) (n >> (8 * i)));
        b.insert (b.end(), text.begin(), text.end());
        b.push_back (0);
        return b;
    };
    std::string deep = "<Hushdeep_1>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    std::vector<unsigned char> cut (before.begin(), before.begin() + (long) before.size() / 2);
    std::vector<unsigned char> flipped = before;
    flipped[20] = 0xff;
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> damaged = {
        { "empty", {} },
        { "cut in half", cut },
        { "invalid UTF-8", flipped },
        { "no frame", std::vector<unsigned char> (before.begin() + 8, before.end()) },
        { "another root", frame ("<Other><PARAM id=\"BOOST_ID\" value=\"90\"/></Other>") },
        { "nested 100000 deep", frame (deep) },
        { "a comment", frame ("<Hushdeep_1><!-- x --><PARAM id=\"BOOST_ID\" value=\"90\"/></Hushdeep_1>") },
    };
    for (const auto& [what, bytes] : damaged)
    {
        EXPECT_FALSE (host.loadState (bytes)) << what << " was accepted";
        EXPECT_EQ (host.value (idOf ("BOOST_ID")), 33.0) << what;
        EXPECT_EQ (host.saveState(), before) << what << " changed the instance";
    }
}

TEST_F (ClapPlugin, AutomationAtSampleOffsetsEqualsBlocksSplitThere)
{
    const auto in = testSignal (48000.0, 2);
    const std::vector<ClapTestHost::Change> changes = {
        { 0, idOf ("BOOST_ID"), 70 },  { 37, idOf ("DRIVE_ID"), 90 },   { 37, idOf ("FREQUENCY_ID"), 60 },
        { 300, idOf ("STYLE_ID"), 3 }, { 511, idOf ("OUTPUT_ID"), -6 }, { 129, idOf ("LINK_ID"), 1 },
    };
    // One block of 512 at frame 2048 carries the changes (sorted by time).
    auto sorted = changes;
    std::stable_sort (sorted.begin(), sorted.end(), [] (auto& a, auto& b) { return a.time < b.time; });

    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    host.flush ({ { 0, idOf ("BOOST_ID"), 40 } });
    ASSERT_TRUE (host.activate (in.rate, 512));
    auto clap = in.channels;
    for (size_t at = 0; at + 512 <= clap[0].size(); at += 512)
        host.process ({ clap[0].data() + at, clap[1].data() + at }, 512,
                      at == 2048 ? sorted : std::vector<ClapTestHost::Change>{});

    // The engine driven as a host that ends its blocks at the changes.
    SignalChain chain;
    ParameterQueue values;
    values.set ("BOOST_ID", 40);
    chain.prepare (in.rate, 512, [&] { values.deliverTo (chain); });
    auto engine = in.channels;
    auto idName = [] (clap_id id)
    {
        for (const auto& [name, value] : pinnedIds)
            if (value == id)
                return name;
        return std::string();
    };
    for (size_t at = 0; at + 512 <= engine[0].size(); at += 512)
    {
        uint32_t done = 0;
        auto part = [&] (uint32_t end)
        {
            if (end > done)
                chain.process (engine[0].data() + at + done, engine[1].data() + at + done, (int) (end - done),
                               [&] { values.deliverTo (chain); });
            done = end;
        };
        if (at == 2048)
            for (const auto& c : sorted)
            {
                part (c.time);
                values.set (idName (c.id).c_str(), (float) c.value);
            }
        part (512);
    }
    WavAudio a{ in.rate, clap }, b{ in.rate, engine };
    expectBitForBit (a, b, "automation at offsets against split blocks", "the engine in blocks split at the changes");

    // And it is not the same as applying them all at the block's start.
    EXPECT_NE (std::memcmp (clap[0].data() + 2048, in.channels[0].data() + 2048, 512 * 4), 0);
}

TEST_F (ClapPlugin, ModulationOffsetsTheSoundAndLeavesTheValue)
{
    const auto in = testSignal (48000.0, 2);
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    clap_param_info_t info{};
    for (uint32_t i = 0; i < host.params->count (host.plugin); ++i)
    {
        ASSERT_TRUE (host.params->get_info (host.plugin, i, &info));
        const bool number = i < (uint32_t) ParameterTable::count &&
                            ParameterTable::parameters[i].text == ParameterTable::TextKind::number;
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_MODULATABLE) != 0, number) << info.name;
    }

    host.flush ({ { 0, idOf ("BOOST_ID"), 40 } });
    ASSERT_TRUE (host.activate (in.rate, 512));
    auto clap = in.channels;
    for (size_t at = 0; at + 512 <= clap[0].size(); at += 512)
    {
        std::vector<ClapTestHost::Change> changes;
        if (at == 1024)
            changes = { { 100, idOf ("BOOST_ID"), 20, true },            // 40 + 20 heard
                        { 200, idOf ("POSITION_ACTIVE_ID"), 1, true } }; // not modulatable: ignored
        if (at == 2048)
            changes = { { 0, idOf ("BOOST_ID"), 50 } }; // 50 + 20 heard
        host.process ({ clap[0].data() + at, clap[1].data() + at }, 512, changes);
        if (at == 1024)
        {
            EXPECT_EQ (host.value (idOf ("BOOST_ID")), 40.0) << "modulation changed the value itself";
        }
    }
    EXPECT_EQ (host.value (idOf ("BOOST_ID")), 50.0);
    EXPECT_EQ (host.restartRequests.load(), 0);
    const auto state = host.saveState();
    EXPECT_NE (std::string (state.begin(), state.end()).find ("id=\"BOOST_ID\" value=\"50.0\""), std::string::npos)
        << "the state keeps the value without its modulation";

    SignalChain chain;
    ParameterQueue values;
    values.set ("BOOST_ID", 40);
    chain.prepare (in.rate, 512, [&] { values.deliverTo (chain); });
    auto engine = in.channels;
    for (size_t at = 0; at + 512 <= engine[0].size(); at += 512)
    {
        auto part = [&] (int from, int to)
        {
            chain.process (engine[0].data() + at + from, engine[1].data() + at + from, to - from,
                           [&] { values.deliverTo (chain); });
        };
        if (at == 1024)
        {
            part (0, 100);
            values.set ("BOOST_ID", 60);
            part (100, 512);
        }
        else
        {
            if (at == 2048)
                values.set ("BOOST_ID", 70);
            part (0, 512);
        }
    }
    expectBitForBit (WavAudio{ in.rate, clap }, WavAudio{ in.rate, engine }, "modulation",
                     "the engine with the modulated values");
}

TEST_F (ClapPlugin, PositionActiveChangesTheLatencyThroughARestart)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    ASSERT_TRUE (host.activate (44100.0, 256));
    EXPECT_EQ (host.latency->get (host.plugin), 0u);
    std::vector<float> l (256), r (256);
    host.process ({ l.data(), r.data() }, 256, { { 10, idOf ("POSITION_ACTIVE_ID"), 1 } });
    EXPECT_EQ (host.restartRequests.load(), 1) << "a change of latency while active must ask for a restart";
    host.process ({ l.data(), r.data() }, 256);
    EXPECT_EQ (host.restartRequests.load(), 1) << "asked once";
    host.deactivate();
    ASSERT_TRUE (host.activate (44100.0, 256));
    EXPECT_EQ (host.latency->get (host.plugin), 2205u) << "50 ms in whole samples";
    host.deactivate();
    ASSERT_TRUE (host.activate (22050.0, 256));
    EXPECT_EQ (host.latency->get (host.plugin), 1102u);
}

TEST_F (ClapPlugin, BypassPlaysTheInputDelayedByTheLatency)
{
    const auto in = testSignal (44100.0, 2);
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    host.flush ({ { 0, idOf ("BOOST_ID"), 100 }, { 0, idOf ("POSITION_ACTIVE_ID"), 1 }, { 0, bypassId, 1 } });
    ASSERT_TRUE (host.activate (in.rate, 512));
    const uint32_t latency = host.latency->get (host.plugin);
    ASSERT_EQ (latency, 2205u);
    EXPECT_EQ (host.value (bypassId), 1.0);
    auto out = in.channels;
    for (size_t at = 0; at + 512 <= out[0].size(); at += 512)
        host.process ({ out[0].data() + at, out[1].data() + at }, 512);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i + 512 <= out[c].size(); ++i)
        {
            const float expected = i < latency ? 0.0f : in.channels[c][i - latency];
            ASSERT_EQ (out[c][i], expected) << "channel " << c << " sample " << i;
        }
}

TEST_F (ClapPlugin, PortsAreStereoOrMono)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    clap_audio_port_info_t info{};
    ASSERT_EQ (host.ports->count (host.plugin, true), 1u);
    ASSERT_TRUE (host.ports->get (host.plugin, 0, true, &info));
    EXPECT_EQ (info.channel_count, 2u);
    EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
    ASSERT_EQ (host.portsConfig->count (host.plugin), 2u);
    ASSERT_TRUE (host.portsConfig->select (host.plugin, 1));
    ASSERT_TRUE (host.ports->get (host.plugin, 0, false, &info));
    EXPECT_EQ (info.channel_count, 1u);
    EXPECT_STREQ (info.port_type, CLAP_PORT_MONO);
    ASSERT_TRUE (host.activate (44100.0, 64));
    EXPECT_FALSE (host.portsConfig->select (host.plugin, 0)) << "no change of ports while active";
}
