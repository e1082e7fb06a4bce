/*
 * Paints a toggle as a bare dot coloured by its state, with the look installed for the control's
 * lifetime.
 */
#include "TarnToggleDotControl.h"

#include "PanelStyle.h"

void TarnToggleDotControl::TarnLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const float diameter = juce::jmax (0.0f, h - 6.0f);

    g.setColour (PanelStyle::toggleDot (button.getToggleState()));
    // The dot ends exactly at the right edge: in a 60 by 30 area its diameter is 24 and it spans
    // 36 to 60.
    g.fillEllipse (w - h + 6.0f, 3.0f, diameter, diameter);
}

TarnToggleDotControl::TarnToggleDotControl (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : ToggleControl (state, id)
{
    setLookAndFeel (&look);
}

TarnToggleDotControl::~TarnToggleDotControl()
{
    setLookAndFeel (nullptr);
}
