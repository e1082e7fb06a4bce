#pragma once

// The palette's colours and the sizes the main panel gives its controls (in
// base pixels), each defined here once. Plain C++ without JUCE: PanelStyle
// extends it, and the panel's table (editor/PanelTable.h) and the program
// that writes that table as JSON for the browser's panel read it.
struct PanelSizes
{
    // The palette, as ARGB (PanelStyle says what each colours).
    static constexpr unsigned lightGreyArgb = 0xFFE8E9EB;
    static constexpr unsigned lightBlueArgb = 0xFF8CAFD9;
    static constexpr unsigned blueArgb = 0xFF3377C7;
    static constexpr unsigned plumArgb = 0xFF3B032D;
    static constexpr unsigned nearWhiteArgb = 0xFFF3F4F5;
    static constexpr unsigned accentArgb = 0xFFD40067;
    static constexpr unsigned meterUnlitArgb = 0xFF464647;
    static constexpr unsigned meterPeakArgb = 0xFFFF8CC4;

    // The names of the palette's colours, for the JSON the browser's panel reads.
    struct NamedColour
    {
        const char* name;
        unsigned argb;
    };
    static constexpr NamedColour palette[] = {
        { "lightGrey", lightGreyArgb },
        { "lightBlue", lightBlueArgb },
        { "blue", blueArgb },
        { "plum", plumArgb },
        { "nearWhite", nearWhiteArgb },
        { "accent", accentArgb },
        { "meterUnlit", meterUnlitArgb },
        { "meterPeak", meterPeakArgb },
    };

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
