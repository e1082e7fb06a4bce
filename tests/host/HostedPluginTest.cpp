// The built Halvern.vst3 as a DAW sees it, loaded through JUCE's VST3 host.

#include "HostFixture.h"

#include "engine/ParameterTable.h"

namespace
{
class HostedIdentity : public HostedPlugin
{
};

TEST_F (HostedIdentity, Description)
{
    const auto& d = description();
    EXPECT_EQ (d.name, "Halvern");
    EXPECT_EQ (d.manufacturerName, "Tarn Audio");
    EXPECT_EQ (d.version, "1.0");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_FALSE (instance()->acceptsMidi());
    EXPECT_FALSE (instance()->producesMidi());
}

struct ExpectedParameter
{
    const char* name;
    const char* unit;
    float normalisedDefault;
    const char* defaultText;
    float probe; // a plain value whose text is checked
    const char* probeText;
    float start, end;
};

// start and end give the plain range so that a plain value can be sent as the
// normalised value a host would send. Written out on purpose (what a host
// sees, in its order): a new parameter needs its row here.
const ExpectedParameter expectedParameters[] = {
    { "Input gain", " db", 0.5f, "0", -4.5f, "-4.5", -48.0f, 48.0f },
    { "Output gain", " db", 0.5f, "0", 12.3f, "12.3", -48.0f, 48.0f },
    { "Mix", " %", 0.0f, "0", 50.0f, "50", 0.0f, 100.0f },
    { "Frequency", " hz", 0.5f, "170", 320.0f, "320", 20.0f, 320.0f },
    { "Drive", " %", 0.5f, "50", 100.0f, "100", 0.0f, 100.0f },
    { "Tone", " %", 0.5f, "50", 0.0f, "0", 0.0f, 100.0f },
    { "Position", " ms", 0.5f, "0", -50.0f, "-50", -50.0f, 50.0f },
    { "Position active", "", 0.0f, "off", 1.0f, "on", 0.0f, 1.0f },
    { "Style", "", 1.0f / 3.0f, "12db", 3.0f, "48db", 0.0f, 3.0f },
    { "Link", "", 0.0f, "off", 1.0f, "on", 0.0f, 1.0f },
    { "Solo", "", 0.0f, "off", 1.0f, "on", 0.0f, 1.0f },
};

TEST_F (HostedIdentity, ParameterListInOrderThenBypass)
{
    const auto& params = instance()->getParameters();
    ASSERT_EQ (std::size (expectedParameters), (size_t) ParameterTable::count)
        << "a parameter was added: add its row to expectedParameters here (tests/host/HostedPluginTest.cpp)";
    // The table's parameters, then the host's bypass.
    ASSERT_EQ (params.size(), ParameterTable::count + 1) << PluginHost::describeParameters (*instance());

    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const auto& e = expectedParameters[i];
        auto& p = *params[i];
        SCOPED_TRACE (e.name);

        EXPECT_EQ (p.getName (64), e.name);
        EXPECT_EQ (p.getLabel(), e.unit);
        EXPECT_NEAR (p.getDefaultValue(), e.normalisedDefault, 1e-6);
        EXPECT_EQ (p.getText (p.getDefaultValue(), 64), e.defaultText);
        EXPECT_EQ (p.getText ((e.probe - e.start) / (e.end - e.start), 64), e.probeText);
        EXPECT_TRUE (p.isAutomatable());
    }

    EXPECT_EQ (params[ParameterTable::count]->getName (64), "Bypass");
    EXPECT_EQ (instance()->getBypassParameter(), params[ParameterTable::count]);
}

TEST_F (HostedIdentity, HostTextToValueUsesThePluginsConversions)
{
    struct Case
    {
        const char* parameter;
        const char* text;
        float plain;
    };

    const Case cases[] = {
        { "Style", "12db", 1.0f },       { "Style", "12 db", 3.0f },        { "Style", "12DB", 3.0f },
        { "Style", "6db", 0.0f },        { "Link", "off", 0.0f },           { "Link", "Off", 1.0f },
        { "Solo", "on", 1.0f },          { "Frequency", "250 hz", 250.0f }, { "Drive", "abc", 0.0f },
        { "Input gain", "-4.5", -4.5f }, { "Position", "17 ms", 17.0f },
    };

    for (const auto& c : cases)
    {
        const auto* e = std::find_if (std::begin (expectedParameters), std::end (expectedParameters),
                                      [&] (const auto& x) { return juce::String (x.name) == c.parameter; });
        ASSERT_NE (e, std::end (expectedParameters));

        const float normalised = parameter (c.parameter).getValueForText (c.text);
        EXPECT_NEAR (e->start + normalised * (e->end - e->start), c.plain, 1e-4)
            << c.parameter << " from \"" << c.text << "\"";
    }
}

TEST_F (HostedIdentity, HostValuesSnapToTheParameterInterval)
{
    auto& gain = parameter ("Input gain");
    const float normalisedFor004dB = (0.04f + 48.0f) / 96.0f;
    gain.setValueNotifyingHost (normalisedFor004dB);

    EXPECT_EQ (gain.getCurrentValueAsText(), "0");
    EXPECT_EQ (gain.getText (normalisedFor004dB, 64), "0");

    gain.setValueNotifyingHost (gain.getDefaultValue());
}

// Written out again on purpose: this table pins what a host sees, apart from the in-process one.
TEST_F (HostedIdentity, BusLayouts)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set input, output;
        bool supported;
        const char* what;
    };

    const Case cases[] = {
        { Set::mono(), Set::mono(), true, "mono/mono" },
        { Set::stereo(), Set::stereo(), true, "stereo/stereo" },
        { Set::mono(), Set::stereo(), false, "mono/stereo" },
        { Set::stereo(), Set::mono(), false, "stereo/mono" },
        { Set::create5point0(), Set::create5point0(), false, "5.0/5.0" },
        // VST3 lets a host switch any bus off, and JUCE's wrapper accepts that
        // whatever the processor says (it then feeds silence where needed);
        // the processor's own refusal is tested in-process.
        { Set::disabled(), Set::stereo(), true, "disabled/stereo" },
        { Set::stereo(), Set::disabled(), true, "stereo/disabled" },
    };

    auto& plugin = *instance();
    plugin.releaseResources();

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (plugin.checkBusesLayoutSupported (layout), c.supported) << c.what;
    }

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (Set::stereo());
    stereo.outputBuses.add (Set::stereo());
    EXPECT_TRUE (plugin.setBusesLayout (stereo));
}
} // namespace
