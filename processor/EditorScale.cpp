/*
 * Turns whatever the plug-in state holds under the scale property into a usable factor, and
 * carries the current scale over into a restored state that lacks one.
 */
#include "EditorScale.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace EditorScale
{
namespace
{
// The number the whole text spells, or NaN.
double parseNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nan ("");

    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (utf8.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end short of the size
    // and counts as no number.
    if (end != utf8.c_str() + utf8.size())
        return std::nan ("");

    return value;
}
} // namespace

double read (const juce::ValueTree& state)
{
    const auto& stored = state.getProperty (propertyName);

    double value;
    if (stored.isVoid())
        return minimum;
    if (stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isBool())
        value = static_cast<double> (stored);
    else if (stored.isString())
        value = parseNumber (stored.toString());
    else
        return minimum;

    // NaN compares false with both limits and would pass through the clamp; infinity needs no
    // test, since it clamps to 3.0.
    if (std::isnan (value))
        return minimum;

    return juce::jlimit (minimum, maximum, value);
}

void keepWhenAbsent (const juce::ValueTree& current, juce::ValueTree& restored)
{
    if (! restored.hasProperty (propertyName) && current.hasProperty (propertyName))
        restored.setProperty (propertyName, current.getProperty (propertyName), nullptr);
}
} // namespace EditorScale
