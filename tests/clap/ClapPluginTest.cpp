// What a CLAP host sees of the CLAP build: descriptor, parameters and their
// texts, latency, bypass and ports.

#include "ClapFixture.h"

using namespace ClapTests;

// Loads the built plug-in into a fresh ClapTestHost for each test and checks its answers through
// the host's extension pointers, so no parameter value or request counter carries over from one
// test to the next. An empty problem() is asserted first, because the calls after it go through
// pointers that the host has to have filled. Settings reach the plug-in as events, by flush()
// before activation or by process() while active. The latency and port tests depend on that order,
// since both are fixed while the plug-in is active.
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
    // An id the factory does not know must give null, not the one plug-in it has.
    EXPECT_EQ (host.factory->create_plugin (host.factory, nullptr, "com.tarn-audio.other"), nullptr);
}

// Indexes follow ParameterTable's order, but the ids come from the fixture's separate idOf(), so a
// changed id fails here even when the table itself is consistent. Bypass is not in the table: it
// takes the index just after the last entry, which is why the count is one higher.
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
        // Parameters whose text is not a plain number are the ones with discrete positions, so the
        // stepped flag must follow the table's text kind in both directions.
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, p.text != ParameterTable::TextKind::number) << p.id;
        EXPECT_FALSE (info.flags & CLAP_PARAM_IS_BYPASS) << p.id;
    }
    clap_param_info_t bypass{};
    ASSERT_TRUE (host.params->get_info (host.plugin, (uint32_t) ParameterTable::count, &bypass));
    EXPECT_EQ (bypass.id, bypassId);
    EXPECT_TRUE (bypass.flags & CLAP_PARAM_IS_BYPASS);
    EXPECT_TRUE (bypass.flags & CLAP_PARAM_IS_STEPPED);
    // The first index past bypass must be refused.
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
        // No case uses -1, so a call that reports success without writing the result still fails
        // the comparison.
        double back = -1;
        ASSERT_TRUE (host.params->text_to_value (host.plugin, idOf (c.id), text, &back)) << c.id;
        EXPECT_EQ (back, c.value) << c.id << " from \"" << text << "\"";
    }
    // A number typed without its unit must be read too.
    double typed = -1;
    ASSERT_TRUE (host.params->text_to_value (host.plugin, idOf ("FREQUENCY_ID"), "90", &typed));
    EXPECT_EQ (typed, 90.0);
    // "170 hz" needs seven bytes with its terminator, so three cannot hold it; the call must
    // report failure rather than succeed with a cut text.
    char small[3];
    EXPECT_FALSE (host.params->value_to_text (host.plugin, idOf ("FREQUENCY_ID"), 170.0, small, sizeof (small)));
}

TEST_F (ClapPlugin, PositionActiveChangesTheLatencyThroughARestart)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    ASSERT_TRUE (host.activate (44100.0, 256));
    EXPECT_EQ (host.latency->get (host.plugin), 0u);
    std::vector<float> l (256), r (256);
    // The switch arrives at sample 10 of a running block. The new latency is read only after the
    // deactivate and activate below, which stand in for the host's answer to the restart request.
    host.process ({ l.data(), r.data() }, 256, { { 10, idOf ("POSITION_ACTIVE_ID"), 1 } });
    EXPECT_EQ (host.restartRequests.load(), 1) << "a change of latency while active must ask for a restart";
    host.process ({ l.data(), r.data() }, 256);
    EXPECT_EQ (host.restartRequests.load(), 1) << "asked once";
    host.deactivate();
    ASSERT_TRUE (host.activate (44100.0, 256));
    EXPECT_EQ (host.latency->get (host.plugin), 2205u) << "50 ms in whole samples";
    host.deactivate();
    // 50 ms at 22050 Hz is 1102.5 samples, and the half sample is dropped.
    ASSERT_TRUE (host.activate (22050.0, 256));
    EXPECT_EQ (host.latency->get (host.plugin), 1102u);
}

TEST_F (ClapPlugin, BypassPlaysTheInputDelayedByTheLatency)
{
    const auto in = testSignal (44100.0, 2);
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    // Sent before activate(), so the 2205 samples of latency hold from the first block and no
    // restart comes in between.
    host.flush ({ { 0, idOf ("BOOST_ID"), 100 }, { 0, idOf ("POSITION_ACTIVE_ID"), 1 }, { 0, bypassId, 1 } });
    ASSERT_TRUE (host.activate (in.rate, 512));
    const uint32_t latency = host.latency->get (host.plugin);
    ASSERT_EQ (latency, 2205u);
    EXPECT_EQ (host.value (bypassId), 1.0);
    // Processed in place on a copy; the untouched input stays in `in` for the comparison.
    auto out = in.channels;
    for (size_t at = 0; at + 512 <= out[0].size(); at += 512)
        host.process ({ out[0].data() + at, out[1].data() + at }, 512);
    // A tail shorter than 512 is never processed. Stopping at size - 512 keeps the comparison
    // clear of it: with 1300 samples, 0 to 1023 are processed and 0 to 788 compared.
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i + 512 <= out[c].size(); ++i)
        {
            // Silence until the delay has filled, then the input shifted: sample 2205 must equal
            // input sample 0, exactly and not within a tolerance.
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
    // The configuration is chosen while inactive, and the output port read next must already show
    // it.
    ASSERT_TRUE (host.portsConfig->select (host.plugin, 1));
    ASSERT_TRUE (host.ports->get (host.plugin, 0, false, &info));
    EXPECT_EQ (info.channel_count, 1u);
    EXPECT_STREQ (info.port_type, CLAP_PORT_MONO);
    ASSERT_TRUE (host.activate (44100.0, 64));
    // Index 0 lies within the two configurations counted above, so the refusal comes from the
    // active state and not from a bad index.
    EXPECT_FALSE (host.portsConfig->select (host.plugin, 0)) << "no change of ports while active";
}
