// How a VST3 host sees each parameter's steps: the switches as two states,
// Style as its four slopes with their texts, every other parameter
// continuous; the normalised values of the steps and the defaults stay what
// saved projects hold.

#include "HostFixture.h"

#include "engine/ParameterTable.h"

#include <algorithm>

namespace
{
class HostedSteps : public HostedPlugin
{
};

struct Stepped
{
    const char* name;
    int steps; // as the host counts them (VST3 step count + 1)
    std::vector<const char*> texts;
    float defaultNormalised;
};

TEST_F (HostedSteps, SwitchesHaveTwoStatesAndStyleFourWithTheirTexts)
{
    const Stepped table[] = {
        { "Position active", 2, { "off", "on" }, 0.0f },
        { "Link", 2, { "off", "on" }, 0.0f },
        { "Solo", 2, { "off", "on" }, 0.0f },
        { "Style", 4, { "6db", "12db", "24db", "48db" }, 1.0f / 3.0f },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        auto& p = parameter (row.name);
        EXPECT_TRUE (p.isDiscrete()) << "published as continuous: VST3 step count 0";
        EXPECT_EQ (p.getNumSteps(), row.steps);
        EXPECT_FLOAT_EQ (p.getDefaultValue(), row.defaultNormalised);
        for (int i = 0; i < row.steps; ++i)
        {
            const float normalised = (float) i / (float) (row.steps - 1);
            EXPECT_EQ (p.getText (normalised, 64), juce::String (row.texts[(size_t) i])) << "step " << i;
        }
    }

    const std::vector<const char*> continuous{ "Input gain", "Output gain", "Mix",     "Frequency",
                                               "Drive",      "Tone",        "Position" };
    for (const auto* name : continuous)
        EXPECT_FALSE (parameter (name).isDiscrete()) << name << " is continuous";

    // Every parameter is pinned as stepped or continuous.
    for (const auto& p : ParameterTable::parameters)
    {
        const auto named = [&p] (const char* name) { return juce::String (name) == p.name; };
        EXPECT_TRUE (
            std::any_of (std::begin (table), std::end (table), [&] (const auto& r) { return named (r.name); }) ||
            std::any_of (continuous.begin(), continuous.end(), named))
            << "a parameter was added: add \"" << p.name << "\" to the stepped table or the continuous list here "
            << "(tests/host/HostedStepsTest.cpp)";
    }
}
} // namespace
