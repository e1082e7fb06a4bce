#pragma once

#include "dsp/MeterValueSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The two-row level meter with peak hold: 49 ticks for 0 to 48 dB above the
// floor, channel 0 hanging from the top edge and channel 1 standing on the
// bottom edge, the figures between them. It repaints itself fifty times a
// second and polls its source at every paint; a click clears the peaks.
class TarnMeterControl : public juce::Component, public juce::Timer
{
public:
    // Where the meter reads its levels (the signal chain's level tracker).
    using ValueSetter = MeterValueSource;

    static constexpr int numTicks = 49;

    explicit TarnMeterControl (ValueSetter& source);
    ~TarnMeterControl() override;

    void mouseDown (const juce::MouseEvent& event) override;
    // Space or Return on the focused meter clears the peaks, as a click does.
    bool keyPressed (const juce::KeyPress& key) override;
    // A read-only element for assistive technology: the level of the added
    // harmonics in dB as its value, clearing the peaks as its press action.
    // It sends no value events: it changes at every tick.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // The tick index a normalised level lights up to: level × 48, rounded
    // to the nearest integer with halves to even.
    static int tickIndex (float normalisedLevel);

    // The two levels as a screen reader reads them: "left -12.5 db, right
    // -14.0 db", each "below -48 db" at the floor.
    juce::String levelText();

    void resetPeaks() { peakIndex = { 0, 0 }; }

    juce::Font font;
    juce::Colour unlitColour;
    juce::Colour litColour;
    juce::Colour peakColour;
    juce::Colour majorLabelColour;
    juce::Colour minorLabelColour;
    std::array<int, 2> peakIndex{ 0, 0 };

private:
    ValueSetter& source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnMeterControl)
};
