/*
 * Paints the vertical slider and keeps its typed entry lined up with the moving thumb. The look
 * draws the line first, then the thumb over its end, then the value inside the thumb. The control
 * asks the framework for the value's current position each time it needs the thumb's centre, so
 * the entry's area follows the value without stored state.
 */
#include "TarnSliderControl.h"

#include "PanelStyle.h"

// With centre (20, 50), width 40 and thumbSize 27, the band starts at (0, 37), and trimming 1 from
// every side gives (1, 38) with size 38 by 25.
juce::Rectangle<int> TarnSliderControl::TarnLookAndFeel::thumbArea (int centreX, int centreY, int width) const
{
    return juce::Rectangle<int> (centreX - width / 2, centreY - thumbSize / 2, width, thumbSize).reduced (1);
}

void TarnSliderControl::TarnLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                           float sliderPos, float, float, juce::Slider::SliderStyle,
                                                           juce::Slider& slider)
{
    const int centreX = (int) ((float) x + (float) width / 2.0f);
    const int middleY = (int) ((float) y + (float) height / 2.0f);
    const int thumbY = (int) sliderPos;

    // The line starts at half the height whatever the range, so it grows upwards or downwards
    // depending on which side of the middle the thumb is.
    juce::Path line;
    line.startNewSubPath ((float) centreX, (float) middleY);
    line.lineTo ((float) centreX, (float) thumbY);
    g.setColour (valueLineColour);
    g.strokePath (line, juce::PathStrokeType ((float) valueLineThickness, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));

    const auto thumb = thumbArea (centreX, thumbY, width);
    g.setColour (thumbColour);
    g.fillRoundedRectangle (thumb.toFloat(), (float) (thumbSize / 2));

    g.setFont (valueFont);
    g.setColour (PanelStyle::lightGrey());
    g.drawText (juce::String (slider.getValue(), 1),
                juce::Rectangle<int> (centreX - width / 2 + 1, thumbY - thumbSize / 2 + 2, juce::jmax (0, width - 2),
                                      juce::jmax (0, thumbSize - 3)),
                juce::Justification::centred, false);
}

// The framework's standard layout shortens the travel by this radius at both ends, which keeps the
// thumb inside the control.
int TarnSliderControl::TarnLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    return thumbSize / 2;
}

TarnSliderControl::TarnSliderControl (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : ValueEntrySlider (state, id)
{
    setUp (juce::Slider::LinearVertical);
    // A press away from the thumb must not make the value jump; dragging moves it from where it
    // was.
    setSliderSnapsToMousePosition (false);
}

TarnSliderControl::~TarnSliderControl()
{
    // The look member goes before the slider base does, so it is detached here.
    setLookAndFeel (nullptr);
}

int TarnSliderControl::thumbCentreY()
{
    return (int) getPositionOfValue (getValue());
}

// Leaves 4 pixels free on either side: at width 40, font height 16 and thumb centre 50, the area
// is (4, 42) with size 32 by 16.
juce::Rectangle<int> TarnSliderControl::entryArea()
{
    const int w = getWidth();
    const int fontHeight = (int) valueEditor.getFont().getHeight();
    return { w / 2 - (w - 8) / 2, thumbCentreY() - fontHeight / 2, w - 8, fontHeight };
}

void TarnSliderControl::mouseDoubleClick (const juce::MouseEvent& event)
{
    ValueEntry::doubleClick (*this, valueEditor, event, entryArea(), juce::String (getValue(), shownDecimals()));
}

void TarnSliderControl::openValueEntry()
{
    // The thumb may have moved since the last layout, so the editor is placed again before it
    // opens.
    valueEditor.setBounds (entryArea());
    ValueEntry::open (valueEditor, juce::String (getValue(), shownDecimals()));
}

void TarnSliderControl::resized()
{
    // The base class must lay out the track first, because thumbCentreY() depends on the result.
    juce::Slider::resized();

    const int fontHeight = (int) valueEditor.getFont().getHeight();
    valueEditor.setBounds (0, thumbCentreY() - fontHeight / 2, getWidth(), fontHeight);
}
