// The parameter table against what the processor registers, and the copy
// the Python generators read (tools/parameters.json) against the table.

#include "engine/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
const char* textKindName (ParameterTable::TextKind kind)
{
    switch (kind)
    {
        case ParameterTable::TextKind::onOff:
            return "onOff";
        case ParameterTable::TextKind::slope:
            return "slope";
        case ParameterTable::TextKind::number:
            break;
    }
    return "number";
}

// tools/parameters.json as the table gives it.
juce::String parameterListJson()
{
    const auto quoted = [] (const char* text) { return juce::JSON::toString (juce::var (juce::String (text))); };
    const auto number = [] (float value) { return juce::String (value); };

    juce::String json;
    json << "{\n  \"comment\": \"Written from engine/ParameterTable.h (the build: halvern-parameter-list; tools/: "
            "ParameterTable.JsonCopyIsCurrent with HALVERN_WRITE_PARAMETER_LIST=1); do not edit.\",\n"
         << "  \"stateTreeType\": " << quoted (ParameterTable::stateTreeType) << ",\n  \"parameters\": [\n";

    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const auto& p = ParameterTable::parameters[(size_t) i];
        json << "    { \"id\": " << quoted (p.id) << ", \"name\": " << quoted (p.name)
             << ", \"label\": " << quoted (p.label) << ", \"start\": " << number (p.start)
             << ", \"end\": " << number (p.end) << ", \"step\": " << number (p.step)
             << ", \"default\": " << number (p.defaultValue) << ", \"text\": \"" << textKindName (p.text) << "\" }"
             << (i + 1 < ParameterTable::count ? ",\n" : "\n");
    }

    return json << "  ]\n}\n";
}

TEST (ParameterTable, JsonCopyIsCurrent)
{
    const auto file = juce::File (HALVERN_SOURCE_DIR).getChildFile ("tools/parameters.json");
    const auto expected = parameterListJson();

    if (juce::SystemStats::getEnvironmentVariable ("HALVERN_WRITE_PARAMETER_LIST", {}) == "1")
    {
        ASSERT_TRUE (file.replaceWithText (expected, false, false, "\n"));
    }

    EXPECT_EQ (file.loadFileAsString(), expected)
        << file.getFullPathName() << " is stale: run this test with HALVERN_WRITE_PARAMETER_LIST=1 to rewrite it";

    const auto parsed = juce::JSON::parse (expected);
    ASSERT_EQ (parsed["parameters"].size(), ParameterTable::count) << "the copy is valid JSON";
}

#ifdef HALVERN_BUILD_PARAMETER_LIST
// The list the build writes for its generators (halvern-parameter-list,
// tools/parameters/WriteParameterList.cpp), which the factory presets are made
// from: the same text, so both copies say what the table says.
TEST (ParameterTable, BuildsOwnCopyIsTheSame)
{
    const juce::File file (HALVERN_BUILD_PARAMETER_LIST);
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName() << " is missing: the build writes it";
    EXPECT_EQ (file.loadFileAsString(), parameterListJson())
        << file.getFullPathName() << " differs from the table: mend tools/parameters/WriteParameterList.cpp";
}
#endif

TEST (ParameterTable, IsWhatTheProcessorRegisters)
{
    Template01AudioProcessor processor;
    const auto& registered = processor.getParameters();
    ASSERT_EQ (registered.size(), ParameterTable::count);
    EXPECT_EQ (processor.parameterManager.treeState.state.getType().toString(), ParameterTable::stateTreeType);

    std::set<std::string> ids, names;
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const auto& row = ParameterTable::parameters[(size_t) i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (registered[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->paramID, row.id);
        EXPECT_EQ (p->getName (64), row.name);
        EXPECT_EQ (p->getLabel(), row.label) << row.id;
        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, row.start) << row.id;
        EXPECT_EQ (range.end, row.end) << row.id;
        EXPECT_EQ (range.interval, row.step) << row.id;
        EXPECT_EQ (range.convertFrom0to1 (p->getDefaultValue()), row.defaultValue) << row.id;
        EXPECT_EQ (ParameterTable::find (row.id), &row);
        EXPECT_TRUE (ids.insert (row.id).second) << "ID used twice: " << row.id;
        EXPECT_TRUE (names.insert (row.name).second) << "name used twice: " << row.name;
    }
    EXPECT_EQ (ParameterTable::find ("MIX_ID"), nullptr);
}
} // namespace
