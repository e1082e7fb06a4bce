#pragma once

#include "PanelSizes.h"

#include <juce_graphics/juce_graphics.h>

// The interface's palette and the sizes the main panel gives its controls,
// each defined here once (the sizes in PanelSizes.h, plain C++ that the
// panel's table and its JSON writer read too). The looks take their fixed
// colours from here; the panel writes the named sizes into the looks' public
// settings.
struct PanelStyle : PanelSizes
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
};
