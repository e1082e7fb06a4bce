// Mouse interaction with the controls, bound to the processor's tree, and the
// set-up and typed entry that the two knobs and the slider share.

#include "ControlTestSupport.h"

#include "controls/TarnRotaryControl.h"
#include "controls/TarnRotaryControlSplit.h"
#include "controls/TarnSliderControl.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace ControlTestSupport;

// Counts change gestures of one parameter.
class GestureCounter : public juce::AudioProcessorParameter::Listener
{
public:
    // Registers itself with the parameter and unregisters on destruction, so the parameter must
    // outlive the counter. Declaring the counter after the processor in a test ensures this.
    explicit GestureCounter (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~GestureCounter() override { parameter.removeListener (this); }

    // The interface demands this override; the tests read values from the tree instead.
    void parameterValueChanged (int, float) override {}
    // The conditional yields the counter itself and not a copy, so the increment lands on begun or
    // ended. Equal counts mean that each gesture was closed.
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
    // This lies below the 100 pixel knob, which doesn't matter: the handlers are called directly
    // and only the distance from the start counts.
    const juce::Point<float> start (50.0f, 200.0f);
    knob.mouseDown (dragEvent (knob, start, start, left));
    knob.mouseDrag (dragEvent (knob, start, start.translated (0.0f, -125.0f), left));
    // The range is 20 to 320, so 125 of 250 pixels add 150 to the starting 20.
    EXPECT_NEAR (plain (processor, "FREQUENCY_ID"), 170.0f, 1.0f) << "half the distance, half the range";
    // The distance is measured from the button press and not from the previous drag event, so this
    // is 250 pixels in total and ends exactly at the maximum.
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
    // Close to the top edge and away from the value in the middle, where a double-click would open
    // the editor instead.
    knob.mouseDoubleClick (mouseAt (knob, { 50.0f, 4.0f }, 2));
    EXPECT_EQ (plain (processor, "DRIVE_ID"), 50.0f);
    // The counter was already listening during the setPlain above, so this also requires that
    // setting a plain value opens no gesture.
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);

    setPlain (processor, "DRIVE_ID", 10.0f);
    const juce::ModifierKeys altClick (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    knob.mouseDown (dragEvent (knob, { 50.0f, 4.0f }, { 50.0f, 4.0f }, altClick));
    // The mouse button is up here while Alt is still held, as when a user lets go of the mouse
    // first.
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
    // Near the top, while -12 puts the thumb at about y 139. A slider that snapped to the mouse
    // would jump to roughly 45.
    const juce::Point<float> far (20.0f, 20.0f);
    slider.mouseDown (dragEvent (slider, far, far, left));
    slider.mouseUp (dragEvent (slider, far, far, juce::ModifierKeys()));
    EXPECT_EQ (plain (processor, "OUTPUT_ID"), -12.0f) << "a click away from the thumb changes nothing";

    // Dragging is relative: 125 px up from anywhere adds half the range.
    slider.mouseDown (dragEvent (slider, far, far, left));
    // Half of the 96 dB range is 48, and -12 + 48 = 36. The click before ended with its own
    // mouseUp, so this drag starts from the unchanged -12.
    slider.mouseDrag (dragEvent (slider, far, far.translated (0.0f, -125.0f), left));
    slider.mouseUp (dragEvent (slider, far, far.translated (0.0f, -125.0f), juce::ModifierKeys()));
    EXPECT_NEAR (plain (processor, "OUTPUT_ID"), 36.0f, 0.2f);
}
// The same set-up and commit for every control with a typed value entry: a
// control that missed part of it would still draw, but not take typed values.
template <typename Control>
class ValueEntryControls : public ::testing::Test
{
protected:
    Template01AudioProcessor processor;
    // Declared after the processor, so it is built from a complete tree and destroyed before it.
    // The three kinds share one parameter, which lets a single default and a single set of typed
    // values serve them all.
    Control subject{ processor.parameterManager.treeState, "DRIVE_ID" };
};

using ValueEntryKinds = ::testing::Types<TarnRotaryControl, TarnRotaryControlSplit, TarnSliderControl>;
// Runs the test below once per type in the list; a new control with typed entry joins by being
// added there.
TYPED_TEST_SUITE (ValueEntryControls, ValueEntryKinds);

TYPED_TEST (ValueEntryControls, AreSetUpAndCommitAlike)
{
    // The base class depends on the type parameter, so its members are only found through this->.
    auto& control = this->subject;
    auto& editor = control.valueEditor;

    // Compares addresses: the control must use its own look member and not the default or an
    // inherited one.
    EXPECT_EQ (&control.getLookAndFeel(), &control.look);
    EXPECT_EQ (control.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (control.getWantsKeyboardFocus());
    EXPECT_TRUE (control.isDoubleClickReturnEnabled());
    EXPECT_EQ (control.getDoubleClickReturnValue(), 50.0) << "the parameter's default";

    EXPECT_EQ (editor.getParentComponent(), &control);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xFF3B032D));
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::white);
    // The look hands over a new caret that the caller owns, hence the unique_ptr.
    const std::unique_ptr<juce::CaretComponent> caret (control.look.createCaretComponent (&editor));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), juce::Colours::white);

    setPlain (this->processor, "DRIVE_ID", 10.0f);
    editor.setVisible (true);
    // False suppresses the change notification, so the value can only come from the Return handler
    // that follows.
    editor.setText ("37", false);
    control.textEditorReturnKeyPressed (editor);
    EXPECT_EQ (plain (this->processor, "DRIVE_ID"), 37.0f);
    EXPECT_FALSE (editor.isVisible());

    // A focus loss the user did not cause (nothing holds the focus now)
    // leaves the entry open with its digits.
    editor.setVisible (true);
    editor.setText ("80", false);
    control.textEditorFocusLost (editor);
    EXPECT_TRUE (editor.isVisible());
    EXPECT_EQ (plain (this->processor, "DRIVE_ID"), 37.0f);
}
} // namespace
