/*
 * Checks the text shown for the on/off and slope parameters and the way back from text to value,
 * with a table of cases for each direction.
 */
#include "processor/ParameterTexts.h"

#include <gtest/gtest.h>

namespace
{
using namespace ParameterTexts;

TEST (ParameterTexts, ValueToText)
{
    struct Case
    {
        juce::String (*convert) (float);
        float value;
        const char* text;
    };

    // The cases sit on both sides of each switching point, which lies halfway between whole
    // values: 1.49 still reads as 12db, 1.5 already as 24db.
    const Case cases[] = {
        { onOffToText, 0.0f, "off" },  { onOffToText, 0.49f, "off" },  { onOffToText, 0.5f, "on" },
        { onOffToText, 1.0f, "on" },   { slopeToText, 0.0f, "6db" },   { slopeToText, 0.49f, "6db" },
        { slopeToText, 0.5f, "12db" }, { slopeToText, 1.0f, "12db" },  { slopeToText, 1.49f, "12db" },
        { slopeToText, 1.5f, "24db" }, { slopeToText, 2.49f, "24db" }, { slopeToText, 2.5f, "48db" },
        { slopeToText, 3.0f, "48db" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.convert (c.value), c.text) << "value " << c.value;
}

TEST (ParameterTexts, TextToValue)
{
    struct Case
    {
        float (*convert) (const juce::String&);
        const char* text;
        float value;
    };

    // Matching is exact in case and spacing, and unmatched text falls to the last choice: "Off"
    // and " off" give 1 (on), while "12 db" and "12DB" give 3, the same as "48db".
    const Case cases[] = {
        { textToOnOff, "off", 0.0f },  { textToOnOff, "on", 1.0f },    { textToOnOff, "Off", 1.0f },
        { textToOnOff, "OFF", 1.0f },  { textToOnOff, "", 1.0f },      { textToOnOff, " off", 1.0f },
        { textToSlope, "6db", 0.0f },  { textToSlope, "12db", 1.0f },  { textToSlope, "24db", 2.0f },
        { textToSlope, "48db", 3.0f }, { textToSlope, "12 db", 3.0f }, { textToSlope, "12DB", 3.0f },
        { textToSlope, "", 3.0f },     { textToSlope, "steep", 3.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.convert (c.text), c.value) << "text \"" << c.text << "\"";
}
} // namespace
