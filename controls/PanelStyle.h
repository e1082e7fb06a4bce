#pragma once

#include "PanelSizes.h"

#include <juce_graphics/juce_graphics.h>

// The interface's palette and the sizes the main panel gives its controls,
// each defined here once (their values in PanelSizes.h, plain C++ that the
// panel's table and its JSON writer read too). The looks take their fixed
// colours from here; the panel writes the named sizes into the looks' public
// settings.
struct PanelStyle : PanelSizes
{
    // The palette (ARGB values in PanelSizes.h): light grey for the panel and artwork ground and the
    // value and label texts; light blue and blue for the knob tracks and
    // values, the slider's line and thumb; plum for the knob centres, the
    // value editor's ground and the text on the light plates; near-white for
    // the plates of the toggles and the choice box; the accent for a lit
    // toggle dot and the meter's own lit ticks; the meter's unlit ticks and
    // held peak.
    static juce::Colour lightGrey() { return juce::Colour (PanelSizes::lightGreyArgb); }
    static juce::Colour lightBlue() { return juce::Colour (PanelSizes::lightBlueArgb); }
    static juce::Colour blue() { return juce::Colour (PanelSizes::blueArgb); }
    static juce::Colour plum() { return juce::Colour (PanelSizes::plumArgb); }
    static juce::Colour nearWhite() { return juce::Colour (PanelSizes::nearWhiteArgb); }
    static juce::Colour accent() { return juce::Colour (PanelSizes::accentArgb); }
    static juce::Colour meterUnlit() { return juce::Colour (PanelSizes::meterUnlitArgb); }
    static juce::Colour meterPeak() { return juce::Colour (PanelSizes::meterPeakArgb); }

    // A toggle's dot: the accent when on, light grey when off.
    static juce::Colour toggleDot (bool on) { return on ? accent() : juce::Colours::lightgrey; }
};
