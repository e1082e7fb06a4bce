#pragma once

#include <juce_graphics/juce_graphics.h>

// The interface's palette and the sizes the main panel gives its controls:
// every colour and size of the panel is defined here once. The controls'
// looks take their fixed colours from here; the settings the panel writes
// into the looks' public members are the named sizes below.
namespace PanelStyle
{
// Panel and artwork ground, value texts and label texts.
inline juce::Colour lightGrey()
{
    return juce::Colour::fromString ("FFE8E9EB");
}

// Knob tracks, the slider's value line, the panel's lit meter ticks.
inline juce::Colour lightBlue()
{
    return juce::Colour::fromString ("FF8CAFD9");
}

// Knob value sectors, the slider's thumb and its value editor.
inline juce::Colour blue()
{
    return juce::Colour::fromString ("FF3377C7");
}

// Knob centres, the value editor's ground, text on the light plates.
inline juce::Colour plum()
{
    return juce::Colour::fromString ("FF3B032D");
}

// The plates of the toggles and the choice box.
inline juce::Colour nearWhite()
{
    return juce::Colour::fromString ("FFF3F4F5");
}

// A toggle's dot when on, the meter's own lit colour.
inline juce::Colour accent()
{
    return juce::Colour::fromString ("FFD40067");
}

// A toggle's dot: the accent when on, light grey when off.
inline juce::Colour toggleDot (bool on)
{
    return on ? accent() : juce::Colours::lightgrey;
}

// The meter's unlit ticks and its held peak.
inline juce::Colour meterUnlit()
{
    return juce::Colour::fromString ("FF464647");
}
inline juce::Colour meterPeak()
{
    return juce::Colour::fromString ("FFFF8CC4");
}

// Font heights, in base pixels.
constexpr float sliderFontHeight = 16.0f;
constexpr float boostFontHeight = 24.0f;
constexpr float frequencyFontHeight = 20.0f;
constexpr float smallKnobFontHeight = 19.0f; // drive, tone, position
constexpr float switchFontHeight = 19.0f;    // the choice box and the two labelled toggles
constexpr float meterFontHeight = 15.0f;
constexpr float labelFontHeight = 15.0f;

// Ring thicknesses of the knobs (knob diameter minus disc diameter).
constexpr int boostRingThickness = 24;
constexpr int frequencyRingThickness = 21;
constexpr int splitRingThickness = 21; // drive and tone
constexpr int positionRingThickness = 19;

// The gain sliders.
constexpr int sliderLineThickness = 12;
constexpr int sliderThumbSize = 27;

// Alpha of the position knob's value text while position is off.
constexpr float inactiveTextAlpha = 0.65f;
} // namespace PanelStyle
