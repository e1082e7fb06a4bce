// The parameter table against what the processor registers, and the copy
// the Python generators read (tools/parameters.json) against the table.

#include "engine/ParameterTable.h"
#include "processor/PluginProcessor.h"
#include "tools/parameters/ParameterListJson.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// tools/parameters.json as the table gives it.
juce::String parameterListJson()
{
    return juce::String (ParameterListJson::text());
}

// Compares the checked-in file with the text generated from the table. With the environment
// variable set to 1 it rewrites the file first, and the comparison then reads back what was
// written.
TEST (ParameterTable, JsonCopyIsCurrent)
{
    const auto file = juce::File (HALVERN_SOURCE_DIR).getChildFile ("tools/parameters.json");
    const auto expected = parameterListJson();

    if (juce::SystemStats::getEnvironmentVariable ("HALVERN_WRITE_PARAMETER_LIST", {}) == "1")
    {
        // Line endings are fixed to "\n", so the file has the same bytes whichever platform writes
        // it.
        ASSERT_TRUE (file.replaceWithText (expected, false, false, "\n"));
    }

    EXPECT_EQ (file.loadFileAsString(), expected)
        << file.getFullPathName() << " is stale: run this test with HALVERN_WRITE_PARAMETER_LIST=1 to rewrite it";

    // Matching text alone would not show that it parses. A failed parse gives an empty var whose
    // size is 0, so the count check catches that too.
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
        << file.getFullPathName() << " differs from the table: the build did not rewrite it (halvern-parameter-list)";
}
#endif

// Walks table and processor by the same index, so the order of registration has to match the table
// as well as the contents.
TEST (ParameterTable, IsWhatTheProcessorRegisters)
{
    Template01AudioProcessor processor;
    const auto& registered = processor.getParameters();
    // Must stop the test on a mismatch, because the loop below indexes the registered list up to
    // the table's count.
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
        // JUCE reports the default as 0 to 1, so it is converted back through the range before it
        // is compared with the plain value in the row.
        EXPECT_EQ (range.convertFrom0to1 (p->getDefaultValue()), row.defaultValue) << row.id;
        // Compares addresses: find() has to return the row inside the table, not an equal copy. A
        // repeated ID would also show here, as one pointer cannot match two rows.
        EXPECT_EQ (ParameterTable::find (row.id), &row);
        EXPECT_TRUE (ids.insert (row.id).second) << "ID used twice: " << row.id;
        EXPECT_TRUE (names.insert (row.name).second) << "name used twice: " << row.name;
    }
    // An ID that no row has gives nullptr.
    EXPECT_EQ (ParameterTable::find ("MIX_ID"), nullptr);
}
} // namespace
