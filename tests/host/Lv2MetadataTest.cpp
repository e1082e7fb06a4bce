// The built LV2 bundle's description as lilv reads it for a host: its
// plug-in class, how each parameter is to be shown (switch, steps with
// texts, continuous), the ranges and defaults saved sessions rely on, and the
// framework's own control ports marked as no user control.

#include "engine/ParameterTable.h"
#include "host/Lv2TestHost.h"

#include <lv2/atom/atom.h>
#include <lv2/port-props/port-props.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using Lv2TestHost::Node;

constexpr const char* pluginUri = "urn:tarn-audio:halvern";

// Each test gets its own world with the bundle loaded afresh. A fatal failure in SetUp makes
// GoogleTest skip the test body but still run TearDown, so a test body can rely on the plug-in
// pointer being set.
class Lv2Metadata : public testing::Test
{
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        plugin = Lv2TestHost::loadPlugin (world, HALVERN_LV2_BUNDLE, pluginUri);
        ASSERT_NE (plugin, nullptr) << "no plug-in " << pluginUri << " in " << HALVERN_LV2_BUNDLE;
        // lilv reads the plug-in's own data file on first use.
        lilv_plugin_get_num_ports (plugin);
    }

    void TearDown() override { lilv_world_free (world); }

    bool ask (const char* subject, const char* predicate, const char* object)
    {
        // All three are made as URI nodes, so this can find a statement about a resource, such as
        // a class, but not one whose object is a number or a text.
        Node s (lilv_new_uri (world, subject)), p (lilv_new_uri (world, predicate)), o (lilv_new_uri (world, object));
        return lilv_world_ask (world, s.node, p.node, o.node);
    }

    juce::String get (const juce::String& subject, const char* predicate)
    {
        Node s (lilv_new_uri (world, subject.toRawUTF8())), p (lilv_new_uri (world, predicate));
        // The null object is the wildcard lilv fills in. The node it returns belongs to the
        // caller, and Node frees it after the text has been copied.
        Node value (lilv_world_get (world, s.node, p.node, nullptr));
        return value.node == nullptr ? "<none>" : juce::String (lilv_node_as_string (value.node));
    }

    // "value=label" of each scale point, in value order.
    juce::StringArray scalePoints (const juce::String& subject)
    {
        Node s (lilv_new_uri (world, subject.toRawUTF8())), p (lilv_new_uri (world, LV2_CORE__scalePoint));
        Node value (lilv_new_uri (world, LILV_NS_RDF "value")), label (lilv_new_uri (world, LILV_NS_RDFS "label"));
        juce::StringArray found;
        LilvNodes* points = lilv_world_find_nodes (world, s.node, p.node, nullptr);
        LILV_FOREACH (nodes, i, points)
        {
            const LilvNode* point = lilv_nodes_get (points, i);
            Node v (lilv_world_get (world, point, value.node, nullptr)),
                l (lilv_world_get (world, point, label.node, nullptr));
            // A point without a value comes out as -1 and one without a label as ?, so a gap in
            // the description shows up as a mismatch instead of being dropped.
            found.add (juce::String (v.node != nullptr ? lilv_node_as_float (v.node) : -1.0f) + "=" +
                       (l.node != nullptr ? lilv_node_as_string (l.node) : "?"));
        }
        lilv_nodes_free (points);
        // lilv promises no order, so the points are sorted as text. That equals value order while
        // the values are single digits, as 0 to 3 are here; 10 would sort before 2.
        found.sort (false);
        return found;
    }

    LilvWorld* world = nullptr;
    // Borrowed from the world, which frees it in TearDown.
    const LilvPlugin* plugin = nullptr;
};

TEST_F (Lv2Metadata, PluginIsFiledAsADistortionPlugin)
{
    // The harmonics come from distorting the bass band; without an LV2 class
    // lilv files the plug-in under doap:Project.
    EXPECT_TRUE (ask (pluginUri, LILV_NS_RDF "type", LV2_CORE__DistortionPlugin));
}

TEST_F (Lv2Metadata, ParametersSayHowToShowThemWithTheirRangesAndDefaults)
{
    // The numbers are kept as text because get() returns the text of the node: a default written
    // as 0.0 would not match 0. The points use the "value=label" form of scalePoints() and must
    // stand in its sort order.
    struct Row
    {
        const char* id;
        const char* type;
        const char* minimum;
        const char* maximum;
        const char* defaultValue;
        std::vector<const char*> points;
    };
    const Row table[] = {
        { "INPUT_ID", LV2_ATOM__Float, "-48", "48", "0", {} },
        { "BOOST_ID", LV2_ATOM__Float, "0", "100", "0", {} },
        { "FREQUENCY_ID", LV2_ATOM__Float, "20", "320", "170", {} },
        { "POSITION_ID", LV2_ATOM__Float, "-50", "50", "0", {} },
        { "POSITION_ACTIVE_ID", LV2_ATOM__Bool, "0", "1", "0", { "0=off", "1=on" } },
        { "STYLE_ID", LV2_ATOM__Int, "0", "3", "1", { "0=6db", "1=12db", "2=24db", "3=48db" } },
        { "LINK_ID", LV2_ATOM__Bool, "0", "1", "0", { "0=off", "1=on" } },
        { "SOLO_ID", LV2_ATOM__Bool, "0", "1", "0", { "0=off", "1=on" } },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.id);
        // The parameter's own URI, for example urn:tarn-audio:halvern:STYLE_ID.
        const auto subject = juce::String (pluginUri) + ":" + row.id;
        EXPECT_EQ (get (subject, LILV_NS_RDFS "range"), juce::String (row.type));
        EXPECT_EQ (get (subject, LV2_CORE__minimum), juce::String (row.minimum));
        EXPECT_EQ (get (subject, LV2_CORE__maximum), juce::String (row.maximum));
        EXPECT_EQ (get (subject, LV2_CORE__default), juce::String (row.defaultValue));
        juce::StringArray expected;
        for (const auto* p : row.points)
            expected.add (p);
        // Joined, the two lists appear whole in a failure message. A row without points also
        // demands something: the bundle must declare no scale points for that parameter.
        EXPECT_EQ (scalePoints (subject).joinIntoString (", "), expected.joinIntoString (", "));
    }

    // The numbers above are a sample; every switch and stepped parameter is pinned.
    for (const auto& p : ParameterTable::parameters)
    {
        // A parameter shown as a plain number may be missing from the table without failing the
        // test.
        if (p.text == ParameterTable::TextKind::number)
            continue;
        const auto pinned = std::any_of (std::begin (table), std::end (table),
                                         [&p] (const Row& row) { return juce::String (row.id) == p.id; });
        EXPECT_TRUE (pinned) << "a parameter was added: add the row of " << p.id
                             << " here (tests/host/Lv2MetadataTest.cpp)";
    }
}

TEST_F (Lv2Metadata, FrameworkControlPortsAreNoUserControls)
{
    Node notOnGui (lilv_new_uri (world, LV2_PORT_PROPS__notOnGUI));
    for (const auto* symbol : { "freeWheeling", "enabled" })
    {
        SCOPED_TRACE (symbol);
        // The lookup by symbol takes a string node; a URI node would not match.
        Node name (lilv_new_string (world, symbol));
        const auto* port = lilv_plugin_get_port_by_symbol (plugin, name.node);
        // The calls below need a real port, so a missing symbol has to end the test here.
        ASSERT_NE (port, nullptr);
        EXPECT_TRUE (lilv_port_has_property (plugin, port, notOnGui.node));
        // The designation is the LV2 core prefix followed by the same word as the symbol, so one
        // list serves both lookups. The null port class leaves the search open to ports of any
        // class.
        Node designation (lilv_new_uri (world, juce::String (LV2_CORE_PREFIX + juce::String (symbol)).toRawUTF8()));
        EXPECT_EQ (lilv_plugin_get_port_by_designation (plugin, nullptr, designation.node), port);
    }
}
} // namespace
