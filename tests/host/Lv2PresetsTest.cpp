// The factory presets of the built LV2 bundle, read by lilv (the library LV2
// hosts such as Ardour, Carla and jalv use): listed with their labels, and
// each one restored into an instance of the bundle through its own LV2 state
// interface, which must then save exactly the preset's values and report them
// to the host.

#include "engine/ParameterTable.h"
#include "host/Lv2StateValues.h"
#include "host/Lv2TestHost.h"

#include <juce_core/juce_core.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using Lv2TestHost::Node;
using Lv2TestHost::UridMap;

// Used twice: to find the plug-in in the bundle, and as the prefix of the state property (this URI
// followed by ":StateString") searched for in the saved Turtle. If it disagrees with the bundle,
// SetUp fails before a test body runs.
constexpr const char* pluginUri = "urn:tarn-audio:halvern";

using Lv2TestHost::sourcePresets;
using Lv2TestHost::sourceValues;
using Lv2TestHost::valuesInState;

// Gives each test its own lilv world. The plug-in pointer is borrowed from that world, so it is
// never freed by itself and is invalid once TearDown has freed the world; instances, states and
// nodes made in a test body have to be gone by then.
class Lv2Presets : public testing::Test
{
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        plugin = Lv2TestHost::loadPlugin (world, HALVERN_LV2_BUNDLE, pluginUri);
        // A fatal failure here skips the test body but still runs TearDown, so the bodies can use
        // the plug-in without a null check and the world is freed either way.
        ASSERT_NE (plugin, nullptr) << "no plug-in " << pluginUri << " in " << HALVERN_LV2_BUNDLE;
    }

    void TearDown() override { lilv_world_free (world); }

    // Preset URI and label, as a host's preset menu lists them.
    std::vector<std::pair<std::string, std::string>> presets()
    {
        // Holds copies as std::string, because the lilv nodes the texts come from are freed before
        // the function returns.
        std::vector<std::pair<std::string, std::string>> found;
        Node presetClass (lilv_new_uri (world, LV2_PRESETS__Preset));
        Node label (lilv_new_uri (world, LILV_NS_RDFS "label"));
        LilvNodes* related = lilv_plugin_get_related (plugin, presetClass.node);
        LILV_FOREACH (nodes, i, related)
        {
            const LilvNode* preset = lilv_nodes_get (related, i);
            // The listing of related nodes yields the presets' URIs, but a label may sit in the
            // preset's own data file. Without loading that resource first, the label query below
            // could come back empty.
            lilv_world_load_resource (world, preset);
            LilvNodes* labels = lilv_world_find_nodes (world, preset, label.node, nullptr);
            // Exactly one label is expected. Any other count becomes a placeholder text, so a
            // preset with two labels is listed as "<2 labels>" and the comparison by name fails
            // with a readable reason instead of picking one of them.
            found.emplace_back (lilv_node_as_uri (preset),
                                lilv_nodes_size (labels) == 1
                                    ? lilv_node_as_string (lilv_nodes_get_first (labels))
                                    : "<" + std::to_string (lilv_nodes_size (labels)) + " labels>");
            lilv_nodes_free (labels);
        }
        lilv_nodes_free (related);
        return found;
    }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
};

TEST_F (Lv2Presets, LilvListsExactlyTheFactoryPresetsByName)
{
    const auto source = sourcePresets();
    // With no source presets, an empty bundle would compare equal below and the test would pass
    // without checking anything.
    ASSERT_FALSE (source.empty());

    std::set<juce::String> labels;
    for (const auto& [uri, label] : presets())
    {
        EXPECT_FALSE (label.empty()) << uri << " has an empty label";
        // A set swallows repeats, so two presets with one label would still match the source
        // names; the result of the insert is what reveals the second one.
        EXPECT_TRUE (labels.insert (label).second) << label << " listed twice";
    }

    std::set<juce::String> names;
    for (const auto& entry : source)
        names.insert (entry.first);
    // Equality of the sets works in both directions: a source preset absent from the bundle fails,
    // and so does a bundle preset with no source.
    EXPECT_EQ (labels, names);
}

TEST_F (Lv2Presets, EachPresetRestoresExactlyItsValuesThroughTheBundlesStateInterface)
{
    // One map serves the options, the features and the state calls. URIDs are plain numbers that
    // mean something only within the map that issued them, so mixing two maps would garble types
    // and keys.
    UridMap urids;
    const int32_t blockLength = 512;
    const float sampleRate = 48000.0f;
    // The entries hold pointers to the local values, not copies, and the all-zero entry ends the
    // array, which carries no length of its own.
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map.map (&urids, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
          urids.map.map (&urids, LV2_ATOM__Int), &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, urids.map.map (&urids, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t),
          urids.map.map (&urids, LV2_ATOM__Int), &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, urids.map.map (&urids, LV2_PARAMETERS__sampleRate), sizeof (float),
          urids.map.map (&urids, LV2_ATOM__Float), &sampleRate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature{ LV2_URID__map, &urids.map }, unmapFeature{ LV2_URID__unmap, &urids.unmap },
        optionsFeature{ LV2_OPTIONS__options, (void*) options },
        boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    // A single instance takes all the presets in turn, so each restore also has to replace what
    // the previous preset left behind. No audio block runs in this test: restoring and saving must
    // work without one.
    LilvInstance* instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    ASSERT_NE (instance, nullptr);

    const auto source = sourcePresets();
    const auto listed = presets();
    // The loop below visits only the listed presets; equal counts keep a missing one from going
    // unnoticed.
    ASSERT_EQ (listed.size(), source.size());

    const juce::String stateProperty = juce::String (pluginUri) + ":StateString";
    for (const auto& [uri, label] : listed)
    {
        SCOPED_TRACE (label);
        Node presetNode (lilv_new_uri (world, uri.c_str()));
        LilvState* preset = lilv_state_new_from_world (world, &urids.map, presetNode.node);
        ASSERT_NE (preset, nullptr);
        EXPECT_EQ (juce::String (lilv_state_get_label (preset)), juce::String (label));

        // The null callback means lilv does not write the preset's port values anywhere, so the
        // values can reach the instance only through its state interface.
        lilv_state_restore (preset, instance, nullptr, nullptr, 0, features);
        LilvState* saved = lilv_state_new_from_instance (
            plugin, instance, &urids.map, nullptr, nullptr, nullptr, nullptr,
            [] (const char*, void*, uint32_t* size, uint32_t* type) -> const void*
            {
                *size = 0;
                *type = 0;
                // Null with size and type 0 tells lilv there is no value for the port, so the
                // saved state holds only what the plug-in itself stores.
                return nullptr;
            },
            nullptr, 0, features);
        ASSERT_NE (saved, nullptr);

        // The saved state as a host writes it into a session, and the
        // plug-in's blob inside it.
        char* text = lilv_state_to_string (world, &urids.map, &urids.unmap, saved, "urn:halvern-test:saved", nullptr);
        ASSERT_NE (text, nullptr);
        const juce::String turtle (juce::CharPointer_UTF8 (text), std::strlen (text));
        lilv_free (text);
        // Cuts out the text between the first pair of quotes after the property. From
        // <urn:tarn-audio:halvern:StateString> "abc" it yields abc. A missing property gives an
        // empty string, and the blob must not contain a quote itself.
        const auto blob = turtle.fromFirstOccurrenceOf ("<" + stateProperty + ">", false, false)
                              .fromFirstOccurrenceOf ("\"", false, false)
                              .upToFirstOccurrenceOf ("\"", false, false);
        const auto* values = sourceValues (source, label);
        ASSERT_NE (values, nullptr);
        // The values are compared as a whole map, so a missing or an additional parameter fails as
        // well as a wrong value.
        EXPECT_EQ (valuesInState (blob), *values) << turtle;

        lilv_state_free (saved);
        lilv_state_free (preset);
    }

    lilv_instance_free (instance);
}

// Every parameter's default, from the parameter table.
std::map<juce::String, double> defaultValues()
{
    std::map<juce::String, double> values;
    for (const auto& p : ParameterTable::parameters)
        values[p.id] = (double) p.defaultValue;
    return values;
}

// What a host's generic controls show, against what they should show.
juce::String differences (const std::map<juce::String, float>& seen, const std::map<juce::String, double>& expected)
{
    // Stays empty when everything matches, which is what the callers compare with. Only expected
    // parameters are looked up; additional ones in the reports are ignored.
    juce::String text;
    for (const auto& [id, value] : expected)
    {
        // The expected double is rounded to float before the exact comparison, since the reports
        // are floats. An expected 0.1 would otherwise differ from a reported 0.1f, which is about
        // 0.1000000015 as a double.
        const auto it = seen.find (id);
        if (it == seen.end())
            text << "\n  " << id << ": never reported (the host shows 0), should be " << value;
        else if ((double) it->second != (double) (float) value)
            text << "\n  " << id << ": host sees " << it->second << ", should be " << value;
    }
    return text;
}

// The plug-in's patch:Set messages (the framework's own reports, which the
// LV2 UI turns into port writes for the host): after the first block they
// give all the values, and after a preset or a restored session state the
// values now in force.
TEST_F (Lv2Presets, HostSeesTheValuesAtStartAfterEachPresetAndAfterAStateRestore)
{
    UridMap urids;
    const int32_t blockLength = 512;
    const float sampleRate = 48000.0f;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids (LV2_ATOM__Int),
          &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature{ LV2_URID__map, &urids.map }, unmapFeature{ LV2_URID__unmap, &urids.unmap },
        optionsFeature{ LV2_OPTIONS__options, (void*) options },
        boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    const auto defaults = defaultValues();
    const auto source = sourcePresets();

    // Declared after the options and features it is given, so it is destroyed before them, and
    // before TearDown frees the world.
    Lv2TestHost::Instance instance (world, plugin, urids, sampleRate, features, blockLength);
    ASSERT_NE (instance.get(), nullptr);
    instance.run (blockLength);
    EXPECT_EQ (differences (instance.reported, defaults), "") << "at start";

    LilvState* saved = nullptr;
    juce::String savedLabel;
    for (const auto& [uri, label] : presets())
    {
        Node presetNode (lilv_new_uri (world, uri.c_str()));
        LilvState* preset = lilv_state_new_from_world (world, &urids.map, presetNode.node);
        ASSERT_NE (preset, nullptr);
        lilv_state_restore (preset, instance.get(), nullptr, nullptr, 0, features);
        lilv_state_free (preset);
        // The reports are checked only after a block has run, because the plug-in sends them while
        // processing.
        instance.run (blockLength);
        const auto* values = sourceValues (source, label);
        ASSERT_NE (values, nullptr);
        EXPECT_EQ (differences (instance.reported, *values), "") << "after the preset " << label;

        // Keeps the state of the first preset that differs from the defaults. A fresh instance
        // already holds the defaults, so reopening a state equal to them could not show that the
        // restore did anything. Choosing by content also avoids depending on the order in which
        // lilv lists presets.
        if (saved == nullptr && *values != defaults)
        {
            saved = lilv_state_new_from_instance (
                plugin, instance.get(), &urids.map, nullptr, nullptr, nullptr, nullptr,
                [] (const char*, void*, uint32_t* size, uint32_t* type) -> const void*
                {
                    *size = 0;
                    *type = 0;
                    return nullptr;
                },
                nullptr, 0, features);
            savedLabel = label;
        }
    }
    ASSERT_NE (saved, nullptr);

    // Host controls of each type the bundle's description gives (and Float,
    // which hosts that ignore the type send): the value takes effect and is
    // saved (the host knows it; the plug-in does not echo it).
    struct HostSet
    {
        const char* id;
        const char* type;
        float value;
    };
    // Each value is a whole number that a float holds exactly, so the saved doubles can be
    // compared for equality below.
    const HostSet hostSets[] = {
        { "STYLE_ID", LV2_ATOM__Int, 3.0f },        { "LINK_ID", LV2_ATOM__Bool, 1.0f },
        { "SOLO_ID", LV2_ATOM__Bool, 1.0f },        { "POSITION_ACTIVE_ID", LV2_ATOM__Float, 1.0f },
        { "FREQUENCY_ID", LV2_ATOM__Float, 99.0f },
    };
    for (const auto& change : hostSets)
        instance.set (change.id, change.type, change.value);
    // All the changes are sent first and share this one block, which has to come before the save
    // for the state to include them.
    instance.run (blockLength);
    LilvState* afterSets = lilv_state_new_from_instance (
        plugin, instance.get(), &urids.map, nullptr, nullptr, nullptr, nullptr,
        [] (const char*, void*, uint32_t* size, uint32_t* type) -> const void*
        {
            *size = 0;
            *type = 0;
            return nullptr;
        },
        nullptr, 0, features);
    ASSERT_NE (afterSets, nullptr);
    char* setsText =
        lilv_state_to_string (world, &urids.map, &urids.unmap, afterSets, "urn:halvern-test:sets", nullptr);
    const juce::String setsTurtle (juce::CharPointer_UTF8 (setsText), std::strlen (setsText));
    lilv_free (setsText);
    lilv_state_free (afterSets);
    const auto savedValues =
        valuesInState (setsTurtle.fromFirstOccurrenceOf (juce::String (pluginUri) + ":StateString>", false, false)
                           .fromFirstOccurrenceOf ("\"", false, false)
                           .upToFirstOccurrenceOf ("\"", false, false));
    for (const auto& change : hostSets)
    {
        SCOPED_TRACE (juce::String (change.id) + " sent as " + change.type);
        // Stops with a clear message when the parameter is absent; at() below would throw instead.
        ASSERT_EQ (savedValues.count (change.id), 1u) << change.id << " missing from the saved state";
        EXPECT_EQ (savedValues.at (change.id), (double) change.value);
    }

    // A session reopened: a fresh instance, its state restored before the
    // first block.
    Lv2TestHost::Instance reopened (world, plugin, urids, sampleRate, features, blockLength);
    ASSERT_NE (reopened.get(), nullptr);
    // This state was taken in the preset loop, before the host changes above, so the expected
    // values are those of the remembered preset and not the ones just set.
    lilv_state_restore (saved, reopened.get(), nullptr, nullptr, 0, features);
    lilv_state_free (saved);
    reopened.run (blockLength);
    // The lookup for this label was already checked for null in the preset loop, so the result is
    // dereferenced directly.
    EXPECT_EQ (differences (reopened.reported, *sourceValues (source, savedLabel)), "")
        << "after restoring a state of " << savedLabel;
}
} // namespace
