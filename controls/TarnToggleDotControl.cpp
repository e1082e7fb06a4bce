#include "TarnToggleDotControl.h"

#include "ToggleColours.h"

void TarnToggleDotControl::TarnLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const float diameter = juce::jmax (0.0f, h - 6.0f);

    g.setColour (ToggleColours::dot (button.getToggleState()));
    g.fillEllipse (w - h + 6.0f, 3.0f, diameter, diameter);
}

TarnToggleDotControl::TarnToggleDotControl (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : juce::ToggleButton (juce::String())
    , treeState (state)
    , parameterID (id)
    , attachment (state, id, *this)
{
    setLookAndFeel (&look);
}

TarnToggleDotControl::~TarnToggleDotControl()
{
    setLookAndFeel (nullptr);
}
