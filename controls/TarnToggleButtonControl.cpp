/*
 * Paints a toggle as a plate with its text and a state dot, centred together as one group. The
 * constructor installs the look and the destructor removes it before that member is destroyed.
 */
#include "TarnToggleButtonControl.h"

#include "PanelStyle.h"

void TarnToggleButtonControl::TarnLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool,
                                                                 bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();

    g.setColour (PanelStyle::nearWhite());
    g.fillRect (button.getLocalBounds());

    g.setColour (PanelStyle::plum());
    g.setFont (font);
    // The extra 16 makes room for the dot. With a width of 100 and text 50 wide, margin is 17, the
    // text box spans 13 to 79, and the 8-wide dot starts at 79.
    const float textWidth = font.getStringWidthFloat (button.getButtonText()) + 16.0f;
    const float margin = (w - textWidth) / 2.0f;
    g.drawText (
        button.getButtonText(),
        juce::Rectangle<float> (margin - 4.0f, 3.0f, juce::jmax (0.0f, w - 2.0f * margin), juce::jmax (0.0f, h - 3.0f)),
        juce::Justification::centred, true);

    g.setColour (PanelStyle::toggleDot (button.getToggleState()));
    g.fillEllipse (w - margin - 4.0f, h / 2.0f - 2.5f, 8.0f, 8.0f);
}

TarnToggleButtonControl::TarnToggleButtonControl (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : ToggleControl (state, id)
{
    setLookAndFeel (&look);
}

TarnToggleButtonControl::~TarnToggleButtonControl()
{
    setLookAndFeel (nullptr);
}
