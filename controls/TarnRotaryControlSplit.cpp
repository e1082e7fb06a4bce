#include "TarnRotaryControlSplit.h"

#include "PanelStyle.h"

namespace
{
constexpr float q = 2.3561945f; // 3π/4
} // namespace

// Built like TarnRotaryControl on purpose: its own look goes in after the members and out before them.
TarnRotaryControlSplit::TarnRotaryControlSplit (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : KnobControl (state, id)
{
    setUp (juce::Slider::RotaryVerticalDrag);
}

TarnRotaryControlSplit::~TarnRotaryControlSplit()
{
    setLookAndFeel (nullptr);
}

void TarnRotaryControlSplit::TarnLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                                float p, float, float, juce::Slider& slider)
{
    if (side != 0 && side != 1)
        return;

    const auto w = (float) width, h = (float) height;
    const float t = (float) ringThickness;
    const bool left = side == 0;
    const float cx = left ? h / 2.0f : h / 2.0f - w, cy = h / 2.0f;
    const juce::Rectangle<float> square (left ? 0.0f : -w, 0.0f, h, h);

    juce::Path track;
    if (left)
        track.addPieSegment (square, -q, -0.005f * q, 0.0f);
    else
        track.addPieSegment (square, 0.005f * q, q, 0.0f);
    g.setColour (arcBackgroundColour);
    g.fillPath (track);

    juce::Path value;
    if (left)
        value.addPieSegment (square, -q, -q + p * 0.995f * q, 0.0f);
    else
        value.addPieSegment (square, q - p * 0.995f * q, q, 0.0f);
    g.setColour (arcValueColour);
    g.fillPath (value);

    const float r = (h - t) / 2.0f;
    juce::Path disc;
    const juce::Rectangle<float> discSquare (cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.setColour (PanelStyle::plum());
    if (left)
    {
        // The left half's disc runs one pixel on under the right half, so
        // that where the halves meet between two screen pixels (the window
        // scaled by other than a whole number) the two edges do not leave a
        // seam of the ring colour between them. Seen only when the control
        // paints unclipped; the right half, painted later, covers it.
        disc.addEllipse (discSquare);
        const juce::Graphics::ScopedSaveState keep (g);
        g.reduceClipRegion (juce::Rectangle<int> (x, y, width + 1, height));
        g.fillPath (disc);
    }
    else
    {
        disc.addPieSegment (discSquare, 0.0f, juce::MathConstants<float>::pi, 0.0f);
        g.fillPath (disc);
    }

    const juce::Rectangle<float> area (left ? (float) x + t / 2.0f : (float) x, (float) y + 2.0f,
                                       juce::jmax (0.0f, w - t / 2.0f), juce::jmax (0.0f, h - 2.0f));
    g.setFont (valueFont);
    g.setColour (PanelStyle::lightGrey());
    g.drawText (juce::String (slider.getValue(), decimalPlaces),
                area.translated ((float) textOffset.x, (float) textOffset.y), juce::Justification::centred, false);
}

void TarnRotaryControlSplit::resized()
{
    juce::Slider::resized();

    const int w = getWidth(), h = getHeight(), t = look.ringThickness;
    const int fontHeight = (int) valueEditor.getFont().getHeight();

    if (look.side == 0)
        valueEditor.setBounds (t / 2 + 5, h / 2 - fontHeight / 2, (int) ((double) w / 1.5 - 2.0), fontHeight + 1);
    else if (look.side == 1)
        valueEditor.setBounds (2, h / 2 - fontHeight / 2, w - t / 2 - 4, fontHeight + 1);
}
