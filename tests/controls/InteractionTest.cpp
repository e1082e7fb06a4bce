// Mouse interaction with the controls, bound to the processor's tree.

#include "ControlTestSupport.h"

#include "controls/TarnRotaryControl.h"
#include "controls/TarnSliderControl.h"

#include <gtest/gtest.h>

namespace
{
using namespace ControlTestSupport;

// Counts change gestures of one parameter.
class GestureCounter : public juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }

    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};

TEST (Interaction, VerticalDragOf250PixelsCoversTheRange)
{
    Template01AudioProcessor processor;
    TarnRotaryControl knob (processor.parameterManager.treeState, "FREQUENCY_ID");
    knob.setSize (100, 100);
    setPlain (processor, "FREQUENCY_ID", 20.0f);

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> start (50.0f, 200.0f);
    knob.mouseDown (dragEvent (knob, start, start, left));
    knob.mouseDrag (dragEvent (knob, start, start.translated (0.0f, -125.0f), left));
    EXPECT_NEAR (plain (processor, "FREQUENCY_ID"), 170.0f, 1.0f) << "half the distance, half the range";
    knob.mouseDrag (dragEvent (knob, start, start.translated (0.0f, -250.0f), left));
    knob.mouseUp (dragEvent (knob, start, start.translated (0.0f, -250.0f), juce::ModifierKeys()));
    EXPECT_EQ (plain (processor, "FREQUENCY_ID"), 320.0f);
}

TEST (Interaction, DoubleClickAndAltClickResetAsOneGesture)
{
    Template01AudioProcessor processor;
    TarnRotaryControl knob (processor.parameterManager.treeState, "DRIVE_ID");
    knob.setSize (100, 100);
    GestureCounter gestures (*processor.parameterManager.treeState.getParameter ("DRIVE_ID"));

    setPlain (processor, "DRIVE_ID", 90.0f);
    knob.mouseDoubleClick (mouseAt (knob, { 50.0f, 4.0f }, 2));
    EXPECT_EQ (plain (processor, "DRIVE_ID"), 50.0f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);

    setPlain (processor, "DRIVE_ID", 10.0f);
    const juce::ModifierKeys altClick (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    knob.mouseDown (dragEvent (knob, { 50.0f, 4.0f }, { 50.0f, 4.0f }, altClick));
    knob.mouseUp (dragEvent (knob, { 50.0f, 4.0f }, { 50.0f, 4.0f }, juce::ModifierKeys::altModifier));
    EXPECT_EQ (plain (processor, "DRIVE_ID"), 50.0f) << "Alt-click restores the default";
}

TEST (Interaction, SliderDoesNotJumpToAClick)
{
    Template01AudioProcessor processor;
    TarnSliderControl slider (processor.parameterManager.treeState, "OUTPUT_ID");
    slider.look.thumbSize = 27;
    slider.setSize (41, 227);
    setPlain (processor, "OUTPUT_ID", -12.0f);

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> far (20.0f, 20.0f);
    slider.mouseDown (dragEvent (slider, far, far, left));
    slider.mouseUp (dragEvent (slider, far, far, juce::ModifierKeys()));
    EXPECT_EQ (plain (processor, "OUTPUT_ID"), -12.0f) << "a click away from the thumb changes nothing";

    // Dragging is relative: 125 px up from anywhere adds half the range.
    slider.mouseDown (dragEvent (slider, far, far, left));
    slider.mouseDrag (dragEvent (slider, far, far.translated (0.0f, -125.0f), left));
    slider.mouseUp (dragEvent (slider, far, far.translated (0.0f, -125.0f), juce::ModifierKeys()));
    EXPECT_NEAR (plain (processor, "OUTPUT_ID"), 36.0f, 0.2f);
}
} // namespace
