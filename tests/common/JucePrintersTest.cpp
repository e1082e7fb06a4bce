// What a failed comparison of the tests' JUCE values prints.

#include "common/JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
TEST (JucePrinters, PinnedListsPrintTheirNamesAndValues)
{
    EXPECT_EQ (testing::PrintToString (juce::StringArray{ "INPUT_ID", "WIDTH_ID" }),
               R"({ "INPUT_ID", "WIDTH_ID" } (2 items))");
    // The empty list takes its own branch for the closing brace, so no blank stands inside the
    // braces, and a count of 0 takes the plural.
    EXPECT_EQ (testing::PrintToString (juce::StringArray()), "{} (0 items)");

    juce::StringPairArray pairs;
    pairs.set ("BOOST_ID", "50");
    EXPECT_EQ (testing::PrintToString (pairs), R"({ "BOOST_ID": "50" })");

    EXPECT_EQ (testing::PrintToString (juce::var (0.5)), "0.5");
    // The quotes come from the JSON form and tell the text "0.5" from the number 0.5.
    EXPECT_EQ (testing::PrintToString (juce::var ("on")), R"("on")");
    EXPECT_EQ (testing::PrintToString (juce::var()), "void");
    EXPECT_EQ (testing::PrintToString (juce::Identifier ("Hushdeep_1")), "Hushdeep_1");
}
} // namespace
