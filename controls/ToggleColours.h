#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours of the on/off controls.
namespace ToggleColours
{
inline juce::Colour plate()
{
    return juce::Colour::fromString ("FFF3F4F5");
}
inline juce::Colour text()
{
    return juce::Colour::fromString ("FF3B032D");
}

// The dot: accent when on, light grey when off.
inline juce::Colour dot (bool on)
{
    return on ? juce::Colour::fromString ("FFD40067") : juce::Colours::lightgrey;
}
} // namespace ToggleColours
