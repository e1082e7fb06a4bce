#pragma once

#include <juce_graphics/juce_graphics.h>

// The interface's palette and the sizes the main panel gives its controls,
// each defined here once. The looks take their fixed colours from here; the
// panel writes the named sizes into the looks' public settings.
struct PanelStyle
{
    // The palette (ARGB): light grey for the panel and artwork ground and the
    // value and label texts; light blue and blue for the knob tracks and
    // values, the slider's line and thumb; plum for the knob centres, the
    // value editor's ground and the text on the light plates; near-white for
    // the plates of the toggles and the choice box; the accent for a lit
    // toggle dot and the meter's own lit ticks; the meter's unlit ticks and
    // held peak.
    static juce::Colour lightGrey() { return juce::Colour::fromString ("FFE8E9EB"); }
    static juce::Colour lightBlue() { return juce::Colour::fromString ("FF8CAFD9"); }
    static juce::Colour blue() { return juce::Colour::fromString ("FF3377C7"); }
    static juce::Colour plum() { return juce::Colour::fromString ("FF3B032D"); }
    static juce::Colour nearWhite() { return juce::Colour::fromString ("FFF3F4F5"); }
    static juce::Colour accent() { return juce::Colour::fromString ("FFD40067"); }
    static juce::Colour meterUnlit() { return juce::Colour::fromString ("FF464647"); }
    static juce::Colour meterPeak() { return juce::Colour::fromString ("FFFF8CC4"); }

    // A toggle's dot: the accent when on, light grey when off.
    static juce::Colour toggleDot (bool on) { return on ? accent() : juce::Colours::lightgrey; }

    // Font heights, in base pixels.
    static constexpr float sliderFontHeight = 16.0f;
    static constexpr float boostFontHeight = 24.0f;
    static constexpr float frequencyFontHeight = 20.0f;
    static constexpr float smallKnobFontHeight = 19.0f; // drive, tone, position
    static constexpr float switchFontHeight = 19.0f;    // the choice box and the two labelled toggles
    static constexpr float meterFontHeight = 15.0f;
    static constexpr float labelFontHeight = 15.0f;

    // Ring thicknesses of the knobs (knob diameter minus disc diameter).
    static constexpr int boostRingThickness = 24;
    static constexpr int frequencyRingThickness = 21;
    static constexpr int splitRingThickness = 21; // drive and tone
    static constexpr int positionRingThickness = 19;

    // The gain sliders.
    static constexpr int sliderLineThickness = 12;
    static constexpr int sliderThumbSize = 27;

    // Alpha of the position knob's value text while position is off.
    static constexpr float inactiveTextAlpha = 0.65f;
};
