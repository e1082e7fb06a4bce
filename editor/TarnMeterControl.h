#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Two-row level meter with peak hold. Its drawing and timer are added with the
// editor; the source interface is what the level tracker implements.
class TarnMeterControl : public juce::Component, public juce::Timer
{
public:
    // Where the meter reads its levels: channel 0 (upper row) and 1 (lower
    // row), each expected in 0 … 1.
    class ValueSetter
    {
    public:
        virtual ~ValueSetter() = default;
        virtual float getNormalizedValue (int channel) = 0;
    };

    ~TarnMeterControl() override = default;

    void timerCallback() override {}
};
