/*
 * Converts between the values of stepped parameters and their texts, and picks by kind what a
 * parameter registers with. A text's position in its table is its value, so reordering a table
 * changes what stored values mean.
 */
#include "ParameterTexts.h"

#include <iterator>

namespace ParameterTexts
{
namespace
{
// Switches halfway between steps: with four texts, 1.2 is not below 0.5 but is below 1.5, which
// gives texts[1]. The last text has no upper limit, so it also takes larger values and NaN, for
// which every comparison is false.
template <size_t n>
juce::String textOfStep (const char* const (&texts)[n], float value)
{
    for (size_t i = 0; i + 1 < n; ++i)
        if (value < (float) i + 0.5f)
            return texts[i];
    return texts[n - 1];
}
} // namespace

juce::String onOffToText (float value)
{
    return textOfStep (ParameterTable::onOffTexts, value);
}

float textToOnOff (const juce::String& text)
{
    return text == ParameterTable::onOffTexts[0] ? 0.0f : 1.0f;
}

juce::String slopeToText (float value)
{
    return textOfStep (ParameterTable::slopeTexts, value);
}

float textToSlope (const juce::String& text)
{
    const auto& texts = ParameterTable::slopeTexts;
    // The last text is not compared, as the fallback returns its index anyway. The comparison is
    // case-sensitive.
    for (size_t i = 0; i + 1 < std::size (texts); ++i)
        if (text == texts[i])
            return (float) i;
    return (float) (std::size (texts) - 1);
}

namespace
{
struct Conversions
{
    ParameterManager::ValueToText toText;
    ParameterManager::TextToValue toValue;
};

// Both directions of a kind's texts; a number has none of its own.
Conversions conversions (ParameterTable::TextKind kind)
{
    switch (kind)
    {
        case ParameterTable::TextKind::onOff:
            return { onOffToText, textToOnOff };
        case ParameterTable::TextKind::slope:
            return { slopeToText, textToSlope };
        case ParameterTable::TextKind::number:
            break;
    }
    // Both functions are empty here and test as false, which is what addNew() checks for.
    return {};
}
} // namespace

ParameterManager::ValueToText valueToText (ParameterTable::TextKind kind)
{
    return conversions (kind).toText;
}

ParameterManager::TextToValue textToValue (ParameterTable::TextKind kind)
{
    return conversions (kind).toValue;
}

ParameterManager::Presentation presentation (ParameterTable::TextKind kind)
{
    switch (kind)
    {
        case ParameterTable::TextKind::onOff:
            // In addNew() a toggle sets both the discrete and the boolean attribute, while steps
            // sets only the discrete one.
            return ParameterManager::Presentation::toggle;
        case ParameterTable::TextKind::slope:
            return ParameterManager::Presentation::steps;
        case ParameterTable::TextKind::number:
            break;
    }
    return ParameterManager::Presentation::continuous;
}
} // namespace ParameterTexts
