/*
 * Paints the round knob in layers and places its value editor. The framework hands the look a
 * position from 0 to 1, which becomes an angle on a 270° track. Later layers cover earlier ones:
 * track, value sector, optional centre mark, disc, then text. The sectors are full pie slices, and
 * it is the disc over them that leaves a ring.
 */
#include "TarnRotaryControl.h"

#include "PanelStyle.h"

namespace
{
// Angles are in radians, clockwise from twelve o'clock; trackSpan must stay equal to trackEnd
// minus trackStart.
constexpr float trackStart = -2.3561945f; // half past seven
constexpr float trackEnd = 2.3561945f;    // half past four
constexpr float trackSpan = 4.712389f;
} // namespace

TarnRotaryControl::TarnRotaryControl (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : KnobControl (state, id)
{
    setUp (juce::Slider::RotaryVerticalDrag);
}

TarnRotaryControl::~TarnRotaryControl()
{
    // Detaches the look while it still exists, since members are destroyed before the slider base.
    setLookAndFeel (nullptr);
}

void TarnRotaryControl::TarnLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                           float sliderPosProportional, float, float,
                                                           juce::Slider& slider)
{
    const auto w = (float) width, h = (float) height;
    const float cx = (float) x + w / 2.0f, cy = (float) y + h / 2.0f;
    const float size = juce::jmin (w, h);
    const float radius = size / 2.0f;
    const juce::Rectangle<float> square (cx - radius, cy - radius, size, size);

    juce::Path track;
    track.addPieSegment (square, trackStart, trackEnd, 0.0f);
    g.setColour (arcBackgroundColour);
    g.fillPath (track);

    // At position 0.25, a is about 1.178: the sector ends at -1.178 normally, or at 1.178 when
    // reversed. A bipolar sector starts at the top instead, so position 0.5 leaves it empty.
    const float a = sliderPosProportional * trackSpan;
    const float end = drawReversed ? trackEnd - a : trackStart + a;
    const float start = bipolar ? 0.0f : (drawReversed ? trackEnd : trackStart);
    juce::Path value;
    value.addPieSegment (square, start, end, 0.0f);
    g.setColour (arcValueColour);
    g.fillPath (value);

    if (bipolar && (float) y + h / 2.0f > 0.0f)
    {
        g.setColour (PanelStyle::lightGrey());
        g.drawVerticalLine ((int) cx, 0.0f, (float) y + h / 2.0f);
    }

    // ringThickness is a difference of diameters: size 100 with thickness 24 gives a disc radius
    // of 38 and a visible ring 12 wide. A thickness as large as the knob leaves no disc.
    const float innerRadius = (size - (float) ringThickness) / 2.0f;
    if (innerRadius > 0.0f)
    {
        juce::Path disc;
        disc.addPieSegment (
            juce::Rectangle<float> (cx - innerRadius, cy - innerRadius, 2.0f * innerRadius, 2.0f * innerRadius),
            -juce::MathConstants<float>::pi, juce::MathConstants<float>::pi, 0.0f);
        g.setColour (PanelStyle::plum());
        g.fillPath (disc);
    }

    g.setFont (valueFont);
    g.setColour (PanelStyle::lightGrey().withAlpha (valueTextAlpha));
    g.drawText (slider.getTextFromValue (slider.getValue()),
                juce::Rectangle<float> ((float) x, (float) y + 2.0f, w, juce::jmax (0.0f, h - 2.0f)),
                juce::Justification::centred, false);
}

void TarnRotaryControl::resized()
{
    juce::Slider::resized();

    const int w = getWidth(), h = getHeight();
    const int fontHeight = (int) valueEditor.getFont().getHeight();
    // For a 90 by 90 knob and a font height of 20, the editor sits at (17, 35) and measures 58 by
    // 21.
    valueEditor.setBounds (w / 2 - w / 3 + 2, h / 2 - fontHeight / 2, (int) ((double) w / 1.5 - 2.0), fontHeight + 1);
}
