/*
 * Translates switch and slope values to text and back, and chooses by text kind what a parameter
 * registers with. One switch yields both directions together, so the two getters cannot disagree
 * about a kind.
 */
#include "ParameterTexts.h"

namespace ParameterTexts
{
juce::String onOffToText (float value)
{
    return value < 0.5f ? "off" : "on";
}

float textToOnOff (const juce::String& text)
{
    return text == "off" ? 0.0f : 1.0f;
}

juce::String slopeToText (float value)
{
    // The limits lie midway between the whole steps, so 1.4 reads as "12db" and that text converts
    // back to 1.0.
    if (value < 0.5f)
        return "6db";
    if (value < 1.5f)
        return "12db";
    if (value < 2.5f)
        return "24db";
    return "48db";
}

float textToSlope (const juce::String& text)
{
    if (text == "6db")
        return 0.0f;
    if (text == "12db")
        return 1.0f;
    if (text == "24db")
        return 2.0f;
    // "48db" has no test of its own; it ends here along with near misses such as "12 dB", since
    // case and spaces count.
    return 3.0f;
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
    // Both functions are empty here, which addNew() detects by testing them as false.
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
            return ParameterManager::Presentation::toggle;
        case ParameterTable::TextKind::slope:
            return ParameterManager::Presentation::steps;
        case ParameterTable::TextKind::number:
            break;
    }
    return ParameterManager::Presentation::continuous;
}
} // namespace ParameterTexts
