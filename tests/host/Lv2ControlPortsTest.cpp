// The built LV2 bundle's parameters as control input ports, as lilv shows
// them to hosts (Ardour, Audacity, jalv, lv2apply), and how the ports, the
// presets and a restored state agree: a port the host sets reaches the
// processor; a restored state wins over ports the host left as they were (a
// session of a build without these ports keeps its values); a port the host
// set since the last block wins over the state; and every factory preset
// carries the same values for the ports as in its state.

#include "engine/ParameterTable.h"
#include "host/Lv2StateValues.h"
#include "host/Lv2TestHost.h"

#include <lilv/lilv.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using Lv2TestHost::Node;
using Lv2TestHost::UridMap;

constexpr const char* pluginUri = "urn:tarn-audio:halvern";
// The framework's ports (audio, events, latency, free-wheeling, enabled) come
// first; the parameters' ports follow in the table's order.
constexpr uint32_t firstControlPort = 9;

class Lv2ControlPorts : public testing::Test
{
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        plugin = Lv2TestHost::loadPlugin (world, HALVERN_LV2_BUNDLE, pluginUri);
        ASSERT_NE (plugin, nullptr) << "no plug-in " << pluginUri << " in " << HALVERN_LV2_BUNDLE;
        options = { { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                      urids (LV2_ATOM__Int), &blockLength },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        features = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };
    }

    void TearDown() override { lilv_world_free (world); }

    bool hasProperty (const LilvPort* port, const char* property)
    {
        Node p (lilv_new_uri (world, property));
        return lilv_port_has_property (plugin, port, p.node);
    }

    // The parameter values of the instance's saved state.
    std::map<juce::String, double> savedValues (LilvInstance* instance)
    {
        LilvState* state = lilv_state_new_from_instance (
            plugin, instance, &urids.map, nullptr, nullptr, nullptr, nullptr,
            [] (const char*, void*, uint32_t* size, uint32_t* type) -> const void*
            {
                *size = 0;
                *type = 0;
                return nullptr;
            },
            nullptr, 0, features.data());
        if (state == nullptr)
            return {};
        char* text = lilv_state_to_string (world, &urids.map, &urids.unmap, state, "urn:halvern-test:saved", nullptr);
        const juce::String turtle (juce::CharPointer_UTF8 (text), std::strlen (text));
        lilv_free (text);
        lilv_state_free (state);
        return Lv2TestHost::valuesInState (turtle.fromFirstOccurrenceOf (":StateString>", false, false)
                                               .fromFirstOccurrenceOf ("\"", false, false)
                                               .upToFirstOccurrenceOf ("\"", false, false));
    }

    LilvState* presetState (const char* label)
    {
        Node presetClass (lilv_new_uri (world, LV2_PRESETS__Preset));
        LilvNodes* related = lilv_plugin_get_related (plugin, presetClass.node);
        LilvState* found = nullptr;
        LILV_FOREACH (nodes, i, related)
        {
            lilv_world_load_resource (world, lilv_nodes_get (related, i));
            LilvState* state = lilv_state_new_from_world (world, &urids.map, lilv_nodes_get (related, i));
            if (state != nullptr && found == nullptr && juce::String (lilv_state_get_label (state)) == label)
                found = state;
            else
                lilv_state_free (state);
        }
        lilv_nodes_free (related);
        return found;
    }

    static uint32_t portOf (const char* id)
    {
        for (int i = 0; i < ParameterTable::count; ++i)
            if (juce::String (ParameterTable::parameters[i].id) == id)
                return firstControlPort + (uint32_t) i;
        ADD_FAILURE() << "no parameter " << id;
        return 0;
    }

    static std::map<juce::String, double> defaults()
    {
        std::map<juce::String, double> values;
        for (const auto& p : ParameterTable::parameters)
            values[p.id] = p.defaultValue;
        return values;
    }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
    int32_t blockLength = 512;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{ LV2_URID__map, &urids.map }, unmapFeature{ LV2_URID__unmap, &urids.unmap },
        optionsFeature{}, boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> features;
};

TEST_F (Lv2ControlPorts, EachParameterIsOneControlInputPortWithItsRangeUnitsAndKind)
{
    ASSERT_EQ (lilv_plugin_get_num_ports (plugin), firstControlPort + (uint32_t) ParameterTable::count);
    Node controlClass (lilv_new_uri (world, LV2_CORE__ControlPort)),
        inputClass (lilv_new_uri (world, LV2_CORE__InputPort));
    Node unitPredicate (lilv_new_uri (world, LV2_UNITS__unit));

    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const auto& p = ParameterTable::parameters[i];
        SCOPED_TRACE (p.id);
        const auto* port = lilv_plugin_get_port_by_index (plugin, firstControlPort + (uint32_t) i);
        ASSERT_NE (port, nullptr);
        EXPECT_STREQ (lilv_node_as_string (lilv_port_get_symbol (plugin, port)), p.id);
        Node name (lilv_port_get_name (plugin, port));
        EXPECT_STREQ (lilv_node_as_string (name.node), p.name);
        EXPECT_TRUE (lilv_port_is_a (plugin, port, controlClass.node) &&
                     lilv_port_is_a (plugin, port, inputClass.node));

        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range (plugin, port, &def, &min, &max);
        ASSERT_TRUE (def != nullptr && min != nullptr && max != nullptr);
        EXPECT_EQ (lilv_node_as_float (def), p.defaultValue);
        EXPECT_EQ (lilv_node_as_float (min), p.start);
        EXPECT_EQ (lilv_node_as_float (max), p.end);
        lilv_node_free (def);
        lilv_node_free (min);
        lilv_node_free (max);

        const bool onOff = p.text == ParameterTable::TextKind::onOff, slope = p.text == ParameterTable::TextKind::slope;
        EXPECT_EQ (hasProperty (port, LV2_CORE__toggled), onOff);
        EXPECT_EQ (hasProperty (port, LV2_CORE__enumeration), slope);
        EXPECT_EQ (hasProperty (port, LV2_CORE__integer), onOff || slope || p.step == 1.0f);

        const std::map<juce::String, const char*> unitOf{
            { " db", LV2_UNITS__db }, { " %", LV2_UNITS__pc }, { " hz", LV2_UNITS__hz }, { " ms", LV2_UNITS__ms }
        };
        LilvNodes* units = lilv_port_get_value (plugin, port, unitPredicate.node);
        const auto unit = unitOf.find (p.label);
        if (unit == unitOf.end())
            EXPECT_EQ (lilv_nodes_size (units), 0u) << "a unit for a parameter without one";
        else
            EXPECT_EQ (units != nullptr && lilv_nodes_size (units) == 1
                           ? juce::String (lilv_node_as_uri (lilv_nodes_get_first (units)))
                           : juce::String ("<none>"),
                       juce::String (unit->second));
        lilv_nodes_free (units);
    }

    // The switches and Style offer their texts; Style is a list of four.
    const std::map<juce::String, juce::String> points{ { "STYLE_ID", "0=6db 1=12db 2=24db 3=48db" },
                                                       { "LINK_ID", "0=off 1=on" },
                                                       { "SOLO_ID", "0=off 1=on" },
                                                       { "POSITION_ACTIVE_ID", "0=off 1=on" } };
    for (const auto& [id, expected] : points)
    {
        LilvScalePoints* scale =
            lilv_port_get_scale_points (plugin, lilv_plugin_get_port_by_index (plugin, portOf (id.toRawUTF8())));
        std::map<float, juce::String> byValue;
        LILV_FOREACH (scale_points, i, scale)
        {
            const auto* point = lilv_scale_points_get (scale, i);
            byValue[lilv_node_as_float (lilv_scale_point_get_value (point))] =
                lilv_node_as_string (lilv_scale_point_get_label (point));
        }
        lilv_scale_points_free (scale);
        juce::StringArray seen;
        for (const auto& [value, label] : byValue)
            seen.add (juce::String ((int) value) + "=" + label);
        EXPECT_EQ (seen.joinIntoString (" "), expected) << id;
    }

    // No host shows a parameter twice: the parameters are no patch: properties.
    Node subject (lilv_new_uri (world, pluginUri));
    for (const auto* predicate : { LV2_PATCH__writable, LV2_PATCH__readable })
    {
        Node p (lilv_new_uri (world, predicate));
        EXPECT_FALSE (lilv_world_ask (world, subject.node, p.node, nullptr)) << predicate;
    }
}

TEST_F (Lv2ControlPorts, EveryFactoryPresetGivesThePortsTheValuesOfItsState)
{
    for (const auto& [label, values] : Lv2TestHost::sourcePresets())
    {
        SCOPED_TRACE (label);
        LilvState* state = presetState (label.toRawUTF8());
        ASSERT_NE (state, nullptr);
        std::map<juce::String, double> ports;
        lilv_state_emit_port_values (
            state,
            [] (const char* symbol, void* data, const void* value, uint32_t size, uint32_t)
            {
                if (size == sizeof (float))
                    (*static_cast<std::map<juce::String, double>*> (data))[symbol] = *static_cast<const float*> (value);
            },
            &ports);
        lilv_state_free (state);
        EXPECT_EQ (ports, values);
    }
}

TEST_F (Lv2ControlPorts, PortsSetTheProcessorAndARestoredStateWinsOverPortsLeftAsTheyWere)
{
    Lv2TestHost::Instance instance (world, plugin, urids, 48000.0, features.data(), blockLength);
    ASSERT_NE (instance.get(), nullptr);
    instance.run (blockLength);
    EXPECT_EQ (savedValues (instance.get()), defaults()) << "at start";

    // The host sets ports: the processor has their values after the block.
    auto expected = defaults();
    for (const auto& [id, value] : std::map<juce::String, float>{
             { "BOOST_ID", 70.0f }, { "STYLE_ID", 3.0f }, { "LINK_ID", 1.0f }, { "INPUT_ID", -2.5f } })
    {
        instance.setPort (portOf (id.toRawUTF8()), value);
        expected[id] = value;
    }
    instance.run (blockLength);
    EXPECT_EQ (savedValues (instance.get()), expected) << "after the host set four ports";

    // A preset's state restored (by a host that does not set the ports from
    // it): it applies whole, although the ports still hold other values.
    const auto source = Lv2TestHost::sourcePresets();
    LilvState* phone = presetState ("Phone Speaker");
    ASSERT_NE (phone, nullptr);
    lilv_state_restore (phone, instance.get(), nullptr, nullptr, 0, features.data());
    instance.run (blockLength);
    instance.run (blockLength);
    EXPECT_EQ (savedValues (instance.get()), source.at ("Phone Speaker")) << "after restoring Phone Speaker";

    // A port set before a restore (Audacity applies its settings so) wins
    // over the state; the rest is the state's.
    instance.setPort (portOf ("DRIVE_ID"), 12.0f);
    lilv_state_restore (phone, instance.get(), nullptr, nullptr, 0, features.data());
    instance.run (blockLength);
    expected = source.at ("Phone Speaker");
    expected["DRIVE_ID"] = 12.0;
    EXPECT_EQ (savedValues (instance.get()), expected) << "after a port set, then a restore";
    lilv_state_free (phone);

    // A session saved by a build without control ports: a fresh instance,
    // its ports at their defaults, the saved state restored before the
    // first block. The ports must not put the defaults back.
    Lv2TestHost::Instance reopened (world, plugin, urids, 48000.0, features.data(), blockLength);
    ASSERT_NE (reopened.get(), nullptr);
    LilvState* laptop = presetState ("Laptop Speaker");
    ASSERT_NE (laptop, nullptr);
    lilv_state_restore (laptop, reopened.get(), nullptr, nullptr, 0, features.data());
    lilv_state_free (laptop);
    reopened.run (blockLength);
    reopened.run (blockLength);
    EXPECT_EQ (savedValues (reopened.get()), source.at ("Laptop Speaker")) << "an old session reopened";
}
} // namespace
