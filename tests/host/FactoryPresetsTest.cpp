// The factory presets' .vstpreset files, loaded into the built bundle the way
// a VST3 host loads them (Steinberg's own preset-file code inside JUCE's host
// layer), against the values in their committed source.

#include "engine/ParameterTable.h"

#include "HostedPresets.h"
#include "PluginHost.h"
#include "VstPresetFile.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
struct SourcePreset
{
    juce::String name, purpose;
    std::map<juce::String, double> values;
};

std::vector<SourcePreset> sourcePresets()
{
    const auto json =
        juce::JSON::parse (juce::File (HALVERN_SOURCE_DIR).getChildFile ("resources/presets/factory-presets.json"));
    std::vector<SourcePreset> presets;
    if (auto* list = json["presets"].getArray())
        for (const auto& p : *list)
        {
            SourcePreset s{ p["name"].toString(), p["purpose"].toString(), {} };
            if (auto* values = p["values"].getDynamicObject())
                for (const auto& v : values->getProperties())
                    s.values[v.name.toString()] = (double) v.value;
            presets.push_back (s);
        }
    return presets;
}

juce::File presetFile (const juce::String& name)
{
    return juce::File (HALVERN_PRESETS_DIR).getChildFile ("vst3/" + name + ".vstpreset");
}

// What a host gets at the plug-in's .vstpreset functions (JUCE's host layer
// hands them to Steinberg's PresetFile::loadPreset and savePreset).
struct PresetCalls : juce::ExtensionsVisitor
{
    std::function<void (const ExtensionsVisitor::VST3Client&)> use;
    void visitVST3Client (const ExtensionsVisitor::VST3Client& client) override { use (client); }
};

bool loadPresetAsAHostDoes (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& file)
{
    bool loaded = false;
    PresetCalls calls;
    calls.use = [&] (const juce::ExtensionsVisitor::VST3Client& c) { loaded = c.setPreset (file); };
    plugin.getExtensions (calls);
    return loaded;
}

juce::MemoryBlock savePresetAsAHostDoes (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock file;
    PresetCalls calls;
    calls.use = [&] (const juce::ExtensionsVisitor::VST3Client& c) { file = c.getPreset(); };
    plugin.getExtensions (calls);
    return file;
}

// The text the plug-in shows for a plain value: the number for numeric
// parameters, the word for switches and the slope.
juce::String expectedText (const juce::String& id, double v)
{
    if (id == "POSITION_ACTIVE_ID" || id == "LINK_ID" || id == "SOLO_ID")
        return v < 0.5 ? "off" : "on";
    if (id == "STYLE_ID")
        return juce::StringArray{ "6db", "12db", "24db", "48db" }[(int) v];
    return juce::String (v);
}

// The value domain of each parameter, written out on purpose: it pins what a
// preset may hold, and the table is checked against it.
const std::map<juce::String, std::pair<double, double>> ranges{
    { "INPUT_ID", { -48, 48 } },    { "OUTPUT_ID", { -48, 48 } },
    { "BOOST_ID", { 0, 100 } },     { "FREQUENCY_ID", { 20, 320 } },
    { "DRIVE_ID", { 0, 100 } },     { "TONE_ID", { 0, 100 } },
    { "POSITION_ID", { -50, 50 } }, { "POSITION_ACTIVE_ID", { 0, 1 } },
    { "STYLE_ID", { 0, 3 } },       { "LINK_ID", { 0, 1 } },
    { "SOLO_ID", { 0, 1 } },
};

// The pinned range of a parameter, or nullptr (and a failure that says so).
const std::pair<double, double>* rangeOf (const juce::String& id)
{
    const auto found = ranges.find (id);
    if (found != ranges.end())
        return &found->second;
    ADD_FAILURE() << id << " has no row in ranges (tests/host/FactoryPresetsTest.cpp): a parameter was added: add its "
                  << "row there";
    return nullptr;
}

class FactoryPresets : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        const auto id = HostedPresets::audioComponentClassId (juce::File (HALVERN_BUILD_BUNDLE), error);
        classId() = id.value_or ("");
        classIdError() = error;
    }

    // Suite-wide values kept in function statics on purpose, as HostFixture keeps its shared instance.
    static std::string& classId()
    {
        static std::string id;
        return id;
    }

    static std::string& classIdError()
    {
        static std::string e;
        return e;
    }

    static std::unique_ptr<juce::AudioPluginInstance> freshInstance()
    {
        auto loaded = PluginHost::load (juce::File (HALVERN_BUILD_BUNDLE), 48000.0, 512);
        EXPECT_NE (loaded.instance, nullptr) << loaded.error;
        return std::move (loaded.instance);
    }

    static VstPresetFile::Contents read (const juce::MemoryBlock& file)
    {
        const auto r =
            VstPresetFile::read (static_cast<const std::uint8_t*> (file.getData()), file.getSize(), classId());
        EXPECT_TRUE (r.contents.has_value()) << r.error;
        return r.contents.value_or (VstPresetFile::Contents{});
    }
};

TEST_F (FactoryPresets, SourceHasSixToTenDistinctNamedPresetsWithEveryParameter)
{
    const auto presets = sourcePresets();
    ASSERT_GE (presets.size(), 6u);
    ASSERT_LE (presets.size(), 10u);

    std::set<juce::String> names;
    std::set<std::map<juce::String, double>> settings;
    for (const auto& p : presets)
    {
        EXPECT_TRUE (names.insert (p.name.toLowerCase()).second) << "name used twice: " << p.name;
        EXPECT_TRUE (settings.insert (p.values).second) << p.name << " equals another preset";
        EXPECT_TRUE (p.purpose.isNotEmpty()) << p.name;
        for (const auto& row : ParameterTable::parameters)
            EXPECT_EQ (p.values.count (row.id), 1u) << p.name << " has no value for " << row.id;
        for (const auto& [id, value] : p.values)
            EXPECT_NE (ParameterTable::find (id.toRawUTF8()), nullptr) << p.name << ": " << id << " is no parameter";
    }
}

TEST_F (FactoryPresets, RangesPinEveryParameterOfTheTable)
{
    EXPECT_EQ (ranges.size(), (size_t) ParameterTable::count);
    for (const auto& row : ParameterTable::parameters)
        if (const auto* range = rangeOf (row.id))
        {
            EXPECT_EQ (range->first, row.start) << row.id;
            EXPECT_EQ (range->second, row.end) << row.id;
        }
}

TEST_F (FactoryPresets, EachFileCarriesTheAudioComponentsClassId)
{
    ASSERT_EQ (classId().size(), 32u) << classIdError();
    for (const auto& p : sourcePresets())
    {
        juce::MemoryBlock file;
        ASSERT_TRUE (presetFile (p.name).loadFileAsData (file)) << presetFile (p.name).getFullPathName();
        ASSERT_GE (file.getSize(), 48u);
        EXPECT_EQ (std::string (static_cast<const char*> (file.getData()) + 8, 32), classId()) << p.name;
        EXPECT_TRUE (HostedPresets::isHalvernState (
            [&]
            {
                const auto c = read (file);
                return juce::MemoryBlock (c.componentState.data(), c.componentState.size());
            }()))
            << p.name;
    }
}

TEST_F (FactoryPresets, LoadingEachFileInTheBundleGivesExactlyItsSourceValues)
{
    ASSERT_EQ (classId().size(), 32u) << classIdError();
    for (const auto& p : sourcePresets())
    {
        SCOPED_TRACE (p.name.toStdString());
        auto plugin = freshInstance();
        ASSERT_NE (plugin, nullptr);
        // Start far from the preset, so that every value must arrive.
        for (auto* parameter : plugin->getParameters())
            parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 0.93f : 0.07f);
        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

        juce::MemoryBlock file;
        ASSERT_TRUE (presetFile (p.name).loadFileAsData (file));
        ASSERT_TRUE (loadPresetAsAHostDoes (*plugin, file));
        PluginHost::handleHostMessages();

        for (const auto& [id, value] : p.values)
        {
            auto* parameter = PluginHost::findParameter (*plugin, id);
            ASSERT_NE (parameter, nullptr) << id;
            EXPECT_EQ (parameter->getCurrentValueAsText(), expectedText (id, value)) << id;
            // Every range is linear; the host's normalised value is the plain
            // value's place in it.
            const auto* range = rangeOf (id);
            ASSERT_NE (range, nullptr);
            const auto& [start, end] = *range;
            EXPECT_NEAR (parameter->getValue(), (value - start) / (end - start), 1e-7) << id;
        }
        EXPECT_EQ (plugin->getBypassParameter()->getValue(), 0.0f) << "a preset plays, it is not bypassed";

        // The bundle's own getState now writes the file's component state,
        // byte for byte.
        const auto chunk = read (file).componentState;
        const auto state = HostedPresets::componentState (*plugin);
        EXPECT_EQ (VstPresetFile::Bytes (static_cast<const std::uint8_t*> (state.getData()),
                                         static_cast<const std::uint8_t*> (state.getData()) + state.getSize()),
                   chunk);
    }
}

// Starts like the test above on purpose: each loads every file itself, stopping that file at its first failure.
TEST_F (FactoryPresets, TheSdksOwnWriterAgreesWithTheFiles)
{
    ASSERT_EQ (classId().size(), 32u) << classIdError();
    for (const auto& p : sourcePresets())
    {
        SCOPED_TRACE (p.name.toStdString());
        auto plugin = freshInstance();
        ASSERT_NE (plugin, nullptr);
        juce::MemoryBlock file;
        ASSERT_TRUE (presetFile (p.name).loadFileAsData (file));
        ASSERT_TRUE (loadPresetAsAHostDoes (*plugin, file));

        // Steinberg's PresetFile::savePreset, as a host saves a preset.
        const auto saved = savePresetAsAHostDoes (*plugin);
        const auto ours = read (file), sdks = read (saved);
        EXPECT_EQ (sdks.classId, ours.classId);
        EXPECT_EQ (sdks.componentState, ours.componentState);
        // The controller keeps no state of its own: the files need none.
        EXPECT_TRUE (! sdks.controllerState || sdks.controllerState->empty());
    }
}

TEST_F (FactoryPresets, NoTwoFilesAreEqual)
{
    std::set<VstPresetFile::Bytes> states;
    for (const auto& p : sourcePresets())
    {
        juce::MemoryBlock file;
        ASSERT_TRUE (presetFile (p.name).loadFileAsData (file));
        EXPECT_TRUE (states.insert (read (file).componentState).second) << p.name;
    }
}
} // namespace
