// The CLAP build sounds exactly as the VST3 build does (halvern-render), and
// the host's automation and modulation land on their samples.

#include "ClapFixture.h"

#include <algorithm>
#include <cstring>

using namespace ClapTests;

// Renders a test signal through the CLAP plug-in and again through a reference, then requires the
// two to match bit for bit. Whole renders with fixed settings or presets are compared with
// halvern-render. Where the timing of changes inside a block matters, the reference is a
// SignalChain driven directly, with values queued in a ParameterQueue and handed over through a
// callback. Both sides must get the same starting values before activate() or prepare(), and the
// same block grid, or they differ for reasons unrelated to the plug-in.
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
    // Value and text in a setting must mean the same thing, as 3 and "48db" do for STYLE_ID,
    // because each side sees only one of them. The 22.05 kHz case covers a rate at which 50 ms is
    // not a whole number of samples.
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
    // Without this an empty preset list would skip the loop and pass.
    ASSERT_FALSE (FactoryPresets::all().empty());
    for (const auto& preset : FactoryPresets::all())
    {
        // The CLAP side gets the preset's component state as bytes and no parameter changes, while
        // halvern-render finds the same preset by name.
        const auto state = componentStateOf (preset.vstpreset);
        ASSERT_FALSE (state.empty()) << preset.name;
        expectBitForBit (renderThroughClap (in, {}, &state), renderThroughVst3 (in, { "--preset", preset.name }),
                         "preset " + preset.name);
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
    // The list above is out of order on purpose of the loop below, which needs rising times; a
    // stable sort also keeps the two changes at 37 in their given order.
    std::stable_sort (sorted.begin(), sorted.end(), [] (auto& a, auto& b) { return a.time < b.time; });

    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    host.flush ({ { 0, idOf ("BOOST_ID"), 40 } });
    ASSERT_TRUE (host.activate (in.rate, 512));
    auto clap = in.channels;
    // 2048 is 4 x 512, a block start. If the block size changes, it must stay a multiple, or
    // neither side would apply the changes.
    for (size_t at = 0; at + 512 <= clap[0].size(); at += 512)
        host.process ({ clap[0].data() + at, clap[1].data() + at }, 512,
                      at == 2048 ? sorted : std::vector<ClapTestHost::Change>{});

    // The engine driven as a host that ends its blocks at the changes.
    SignalChain chain;
    ParameterQueue values;
    // Queued before prepare(), matching the flush before activate() on the CLAP side.
    values.set ("BOOST_ID", 40);
    chain.prepare (in.rate, 512, [&] { values.deliverTo (chain); });
    auto engine = in.channels;
    // The queue takes names while the events carry ids, so this searches pinnedIds backwards; an
    // id not found gives an empty name.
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
        // Processes from where the last part ended up to `end`. A change at 0, or a second one at
        // the same time, leaves nothing to process and makes no call.
        auto part = [&] (uint32_t end)
        {
            if (end > done)
                chain.process (engine[0].data() + at + done, engine[1].data() + at + done, (int) (end - done),
                               [&] { values.deliverTo (chain); });
            done = end;
        };
        // Audio before a change is processed before its value is queued, so the value first
        // applies at its own sample. The parts here are 0-37, 37-129, 129-300, 300-511 and
        // 511-512.
        if (at == 2048)
            for (const auto& c : sorted)
            {
                part (c.time);
                values.set (idName (c.id).c_str(), (float) c.value);
            }
        // Finishes the block after its last change, and is the whole block where there are no
        // changes.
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
        // Bypass sits one past the table's end, so the index test must come first to keep the
        // lookup in range; it also makes bypass expected to be unmodulatable.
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
        // The fourth field marks an event as modulation. The block at 1536 carries no events, so
        // the offset of 20 has to last until the new value arrives at 2048.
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
    // Had the modulation of POSITION_ACTIVE_ID been taken as a switch, the latency would have
    // changed and a restart been requested.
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
        // Splits only at 100, where 40 + 20 gives 60; the ignored event at 200 has no counterpart
        // here.
        if (at == 1024)
        {
            part (0, 100);
            values.set ("BOOST_ID", 60);
            part (100, 512);
        }
        else
        {
            // The new value 50 plus the lasting offset of 20, from the block's first sample.
            if (at == 2048)
                values.set ("BOOST_ID", 70);
            part (0, 512);
        }
    }
    expectBitForBit (WavAudio{ in.rate, clap }, WavAudio{ in.rate, engine }, "modulation",
                     "the engine with the modulated values");
}
