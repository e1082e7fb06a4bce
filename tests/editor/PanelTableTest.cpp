// The copy of the panel's table the browser's panel is built from
// (tools/panel.json) against the table, and the build's own copy.

#include "editor/PanelTable.h"
#include "tools/parameters/PanelTableJson.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// Compares two files holding the panel's table as JSON, one in the source tree and one from the
// build, with the text PanelTableJson::text() makes.
TEST (PanelTable, JsonCopyIsCurrent)
{
    const auto file = juce::File (HALVERN_SOURCE_DIR).getChildFile ("tools/panel.json");
    const juce::String expected (PanelTableJson::text());

    if (juce::SystemStats::getEnvironmentVariable ("HALVERN_WRITE_PARAMETER_LIST", {}) == "1")
    {
        // The line ending is fixed to "\n" so the file has the same bytes on every platform; the
        // comparison below then reads it back.
        ASSERT_TRUE (file.replaceWithText (expected, false, false, "\n"));
    }

    EXPECT_EQ (file.loadFileAsString(), expected)
        << file.getFullPathName() << " is stale (the browser's panel reads it): rewrite it with "
        << "HALVERN_WRITE_PARAMETER_LIST=1 build/tests/halvern_unit_tests --gtest_filter='*.JsonCopyIsCurrent'";

    // Equal texts could both be malformed, so the text is parsed too and must give one entry per
    // table row.
    const auto parsed = juce::JSON::parse (expected);
    ASSERT_EQ (parsed["controls"].size(), PanelTable::count) << "the copy is valid JSON";
}

#ifdef HALVERN_BUILD_PANEL_TABLE
TEST (PanelTable, BuildsOwnCopyIsTheSame)
{
    const juce::File file (HALVERN_BUILD_PANEL_TABLE);
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName() << " is missing: the build writes it";
    EXPECT_EQ (file.loadFileAsString(), juce::String (PanelTableJson::text()))
        << file.getFullPathName() << " differs from the table: the build did not rewrite it (halvern-parameter-list)";
}
#endif
} // namespace
