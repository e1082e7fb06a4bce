#pragma once

// The sizes the main panel gives its controls, in base pixels, each defined
// here once. Plain C++ without JUCE: PanelStyle (the palette) extends it, and
// the panel's table (editor/PanelTable.h) and the program that writes that
// table as JSON for the browser's panel read it.
struct PanelSizes
{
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

    // The focus mark lies this far outside the focused control.
    static constexpr int focusMarkMargin = 3;

    // Alpha of the position knob's value text while position is off.
    static constexpr float inactiveTextAlpha = 0.65f;
};
