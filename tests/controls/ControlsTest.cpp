/*
 * Checks geometry, colours, typed entry and parameter binding of the split knob, vertical slider,
 * toggles and combo box. The tests bind a control to a real processor's parameter tree, set its
 * look and size, then change the parameter or call the control's handlers and inspect painted
 * pixels, bounds or the plain value. Expected coordinates depend on the sizes and thicknesses set
 * in the same test or fixture, so those must change together. The popup menu test is the
 * exception: it drives the look-and-feel alone, with no control or processor.
 */
#include "ControlTestSupport.h"

#include "controls/TarnComboBoxControl.h"
#include "controls/TarnRotaryControlSplit.h"
#include "controls/TarnSliderControl.h"
#include "controls/TarnToggleButtonControl.h"
#include "controls/TarnToggleDotControl.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
using namespace ControlTestSupport;

// Red and lime are far apart in two channels, so a tolerant comparison can't take the track for
// the filled part.
const juce::Colour track = juce::Colours::red, value = juce::Colours::lime;
const juce::Colour disc = juce::Colour::fromString ("FF3B032D");
const juce::Colour accent = juce::Colour::fromString ("FFD40067"), plate = juce::Colour::fromString ("FFF3F4F5");

// Uses the typeface embedded in the binary, so text widths don't depend on the fonts installed on
// the machine.
juce::Font smallFont (float height)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::small_ttf, BinaryData::small_ttfSize))
        .withHeight (height);
}

// Builds one half of a split knob at a time. The knobs are owned by the test body, so they are
// destroyed before the fixture's processor, whose tree they are bound to.
class SplitKnob : public testing::Test
{
protected:
    std::unique_ptr<TarnRotaryControlSplit> make (const char* id, int side)
    {
        auto knob = std::make_unique<TarnRotaryControlSplit> (processor.parameterManager.treeState, id);
        knob->look.arcBackgroundColour = track;
        knob->look.arcValueColour = value;
        knob->look.ringThickness = 21;
        knob->look.side = side;
        knob->look.valueFont = smallFont (19.0f);
        knob->valueEditor.setFont (juce::Font (19.0f));
        // Resizing triggers the layout, so side and fonts are set before it. The editor bounds
        // expected below differ by side.
        knob->setSize (47, 94);
        return knob;
    }

    Template01AudioProcessor processor;
};

TEST_F (SplitKnob, EditorsSitOverEachHalfsValue)
{
    EXPECT_EQ (make ("DRIVE_ID", 0)->valueEditor.getBounds(), juce::Rectangle<int> (15, 38, 29, 20));
    EXPECT_EQ (make ("TONE_ID", 1)->valueEditor.getBounds(), juce::Rectangle<int> (2, 38, 33, 20));
    EXPECT_EQ (make ("TONE_ID", 2)->valueEditor.getBounds(), juce::Rectangle<int> (0, 0, 50, 50))
        << "side 2 never moves it";
}

TEST_F (SplitKnob, TwoHalvesMakeOneRing)
{
    // Two separate controls on two parameters; the loop gives both the same value so that the
    // halves should join without a visible change of colour.
    auto left = make ("DRIVE_ID", 0), right = make ("TONE_ID", 1);

    for (float p : { 0.0f, 100.0f })
    {
        setPlain (processor, "DRIVE_ID", p);
        setPlain (processor, "TONE_ID", p);
        juce::Image ring (juce::Image::ARGB, 94, 94, true, juce::SoftwareImageType());
        {
            juce::Graphics g (ring);
            left->paintEntireComponent (g, false);
            // Each half is 47 pixels wide, so moving the origin by 47 places the right one
            // directly beside the left in the 94 pixel image.
            g.setOrigin (47, 0);
            right->paintEntireComponent (g, false);
        }
        const auto expected = p == 0.0f ? track : value;
        // On the ring (radius 42) at about 8 and 4 o'clock, and near the top.
        EXPECT_TRUE (near (ring.getPixelAt (47 - 36, 47 + 21), expected))
            << p << " " << ring.getPixelAt (11, 68).toString();
        // The mirror of the point before it: 36 across and 21 down from the centre is about 41.7
        // pixels away, which lies on the ring.
        EXPECT_TRUE (near (ring.getPixelAt (47 + 36, 47 + 21), expected)) << p;
        EXPECT_TRUE (near (ring.getPixelAt (40, 6), expected)) << p << " top left";
        // Column 47 is the first column of the right half, so this also shows that the disc
        // reaches the seam.
        EXPECT_TRUE (near (ring.getPixelAt (47, 47 + 30), disc)) << "a full dark disc in the middle";
        EXPECT_TRUE (near (ring.getPixelAt (47, 91), juce::Colours::transparentBlack)) << "open at the bottom";
    }
}

TEST_F (SplitKnob, SideTwoDrawsNothingAndTextIsTheBareNumber)
{
    auto knob = make ("DRIVE_ID", 2);
    const auto image = paint (*knob);
    // A grid of every fifth pixel is enough to catch a ring, disc or text, since the image is
    // transparent wherever nothing was drawn.
    for (int y = 0; y < 94; y += 5)
        for (int x = 0; x < 47; x += 5)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;

    auto shown = make ("DRIVE_ID", 0);
    shown->setTextValueSuffix (" %");
    shown->look.decimalPlaces = 1;
    setPlain (processor, "DRIVE_ID", 40.0f);
    EXPECT_EQ (juce::String (shown->getValue(), shown->look.decimalPlaces), "40.0");
    shown->look.decimalPlaces = 0;
    EXPECT_EQ (juce::String (shown->getValue(), shown->look.decimalPlaces), "40");
}

// Holds a 41 x 227 slider bound to the input gain. The slider is declared after the processor and
// therefore destroyed first, while the tree it is attached to still exists.
class VerticalSlider : public testing::Test
{
protected:
    void SetUp() override
    {
        slider = std::make_unique<TarnSliderControl> (processor.parameterManager.treeState, "INPUT_ID");
        slider->look.valueLineColour = value;
        slider->look.thumbColour = track;
        slider->look.thumbSize = 27;
        slider->look.valueLineThickness = 20;
        slider->look.valueFont = smallFont (16.0f);
        slider->valueEditor.setFont (juce::Font (16.0f));
        slider->setSize (41, 227);
    }

    Template01AudioProcessor processor;
    std::unique_ptr<TarnSliderControl> slider;
};

TEST_F (VerticalSlider, ThumbGeometry)
{
    // Half of the thumb size in whole pixels: 27 / 2 gives 13. It also sets the margin at both
    // ends of the travel, checked further down.
    EXPECT_EQ (slider->look.getSliderThumbRadius (*slider), 13);
    // The area is centred on the given point and 2 pixels smaller than the width and the thumb
    // size: 41 - 2 = 39 and 27 - 2 = 25, with y from 100 - 12 = 88.
    EXPECT_EQ (slider->look.thumbArea (20, 100, 41), juce::Rectangle<int> (1, 88, 39, 25)) << "39 x 25";
    EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_FALSE (slider->getSliderSnapsToMousePosition());

    setPlain (processor, "INPUT_ID", 48.0f);
    EXPECT_EQ ((int) slider->getPositionOfValue (slider->getValue()), 13)
        << "the maximum puts the thumb centre at thumbSize / 2";
    setPlain (processor, "INPUT_ID", -48.0f);
    EXPECT_EQ ((int) slider->getPositionOfValue (slider->getValue()), 227 - 13);
}

TEST_F (VerticalSlider, LineRunsFromTheMiddleToTheThumb)
{
    setPlain (processor, "INPUT_ID", 24.0f); // thumb above the middle
    auto image = paint (*slider);
    // The travel is 227 - 2 * 13 = 201 pixels. 24 is three quarters of the way from -48 to 48, so
    // the thumb sits at 13 + 201 / 4, about 63, and the next sample at y 88 falls below the thumb
    // but above the middle.
    const int thumbY = (int) slider->getPositionOfValue (24.0);
    EXPECT_TRUE (near (image.getPixelAt (20, (113 + thumbY) / 2), value)) << "line between the middle and the thumb";
    EXPECT_TRUE (near (image.getPixelAt (20, 180), juce::Colours::transparentBlack)) << "nothing below the middle";
    EXPECT_TRUE (near (image.getPixelAt (3, thumbY), track)) << "thumb across the width";

    setPlain (processor, "INPUT_ID", 0.0f); // the middle: only a dot, hidden under the thumb
    image = paint (*slider);
    // The thumb reaches about 12 pixels either way from its centre, so 15 pixels above and below
    // is just clear of it and would show any leftover line.
    EXPECT_TRUE (near (image.getPixelAt (20, 113 - 15), juce::Colours::transparentBlack));
    EXPECT_TRUE (near (image.getPixelAt (20, 113 + 15), juce::Colours::transparentBlack));
    EXPECT_TRUE (near (image.getPixelAt (3, 113), track));
}

TEST_F (VerticalSlider, DoubleClickInTheBandOpensTheEditorElsewhereResets)
{
    setPlain (processor, "INPUT_ID", 12.0f);
    // Lays the slider out again at the new value, because the editor is expected at the thumb's
    // height and not at a fixed place.
    slider->resized();
    const int thumbY = (int) slider->getPositionOfValue (12.0);

    slider->mouseDoubleClick (mouseAt (*slider, { 20.0f, (float) thumbY }, 2));
    EXPECT_TRUE (slider->valueEditor.isVisible());
    // The band is 16 pixels high and centred on the thumb, so it is narrower than the 25 pixel
    // thumb. That difference is what the second double-click below relies on.
    EXPECT_EQ (slider->valueEditor.getBounds(), juce::Rectangle<int> (4, thumbY - 8, 33, 16));
    EXPECT_EQ (slider->valueEditor.getText(), "12.0");
    slider->valueEditor.setText ("-7.25", false);
    slider->textEditorReturnKeyPressed (slider->valueEditor);
    EXPECT_FALSE (slider->valueEditor.isVisible());
    // A half step goes up: (-7.25 + 48) / 0.1 is 407.5, which snaps to step 408, and -48 + 40.8 is
    // -7.2.
    EXPECT_NEAR (plain (processor, "INPUT_ID"), -7.2f, 1e-5) << "snapped to 0.1 dB";

    // The commit moved the thumb, so its position is read again. 11 pixels below the centre is
    // still on the thumb, which reaches 12, but outside the band, which reaches 8.
    const int y = (int) slider->getPositionOfValue (slider->getValue());
    slider->mouseDoubleClick (mouseAt (*slider, { 20.0f, (float) (y + 11) }, 2)); // the thumb's lower edge
    EXPECT_FALSE (slider->valueEditor.isVisible());
    EXPECT_EQ (plain (processor, "INPUT_ID"), 0.0f) << "outside the band: the default";

    // The reset left the value at 0, so the band is now around the middle and this click opens the
    // editor again.
    slider->mouseDoubleClick (mouseAt (*slider, { 20.0f, (float) (int) slider->getPositionOfValue (0.0) }, 2));
    EXPECT_EQ (slider->valueEditor.getText(), "0.0") << "always one decimal";
}

TEST (ToggleControls, DotGeometryAndColour)
{
    Template01AudioProcessor processor;
    TarnToggleDotControl dot (processor.parameterManager.treeState, "POSITION_ACTIVE_ID");
    dot.setSize (60, 14);

    auto image = paint (dot);
    EXPECT_TRUE (near (image.getPixelAt (56, 7), juce::Colours::lightgrey)) << "off";
    EXPECT_EQ (image.getPixelAt (50, 7).getAlpha(), 0) << "left of the circle";
    EXPECT_EQ (image.getPixelAt (20, 7).getAlpha(), 0) << "no plate";

    setPlain (processor, "POSITION_ACTIVE_ID", 1.0f);
    // No dispatch loop runs in between, so the change has to arrive synchronously.
    EXPECT_TRUE (dot.getToggleState()) << "a host change reaches the control";
    image = paint (dot);
    EXPECT_TRUE (near (image.getPixelAt (56, 7), accent));

    dot.setState (juce::Button::buttonOver);
    // Compared exactly, without tolerance, so even a slight hover tint would fail.
    EXPECT_EQ (paint (dot).getPixelAt (56, 7), image.getPixelAt (56, 7)) << "hover changes nothing";

    dot.setSize (60, 6);
    image = paint (dot);
    for (int x = 0; x < 60; ++x)
        ASSERT_EQ (image.getPixelAt (x, 3).getAlpha(), 0) << "6 pixels high draws nothing";
}

TEST (ToggleControls, ClickAnywhereTogglesTheParameter)
{
    Template01AudioProcessor processor;
    TarnToggleDotControl dot (processor.parameterManager.treeState, "POSITION_ACTIVE_ID");
    dot.setSize (60, 14);
    // A point far from the circle at the right must still count as a hit, because the whole
    // control is the click target.
    EXPECT_TRUE (dot.hitTest (2, 2));
    dot.triggerClick();
    // triggerClick only posts a message, so the parameter changes once the message loop has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (plain (processor, "POSITION_ACTIVE_ID"), 1.0f);
}

TEST (ToggleControls, LabelledSwitchCentresTextAndDot)
{
    Template01AudioProcessor processor;
    TarnToggleButtonControl button (processor.parameterManager.treeState, "LINK_ID");
    button.look.font = smallFont (15.0f);
    button.setButtonText ("link");
    button.setSize (100, 30);

    auto image = paint (button);
    // Text and dot form one block, centred in the button with a margin m on each side. For a text
    // 24 pixels wide, tw is 40, m is 30 and dotX comes to 100 - 30 = 70. The text is measured with
    // the button's own font, so the sample follows the dot if the font changes.
    const float tw = button.look.font.getStringWidthFloat ("link") + 16.0f;
    const float m = (100.0f - tw) / 2.0f;
    const int dotX = (int) (100.0f - m - 4.0f + 4.0f), dotY = (int) (15.0f + 1.5f);
    EXPECT_TRUE (near (image.getPixelAt (dotX, dotY), juce::Colours::lightgrey))
        << image.getPixelAt (dotX, dotY).toString();
    EXPECT_TRUE (near (image.getPixelAt (2, 2), plate));

    setPlain (processor, "LINK_ID", 1.0f);
    image = paint (button);
    EXPECT_TRUE (near (image.getPixelAt (dotX, dotY), accent));

    bool textFound = false;
    // Scans one row through the text and stops 8 pixels before the block ends, where the dot is.
    // The tolerance is wide because smoothed glyph edges rarely have the full text colour; one
    // matching pixel is enough.
    for (int x = (int) m; x < (int) (m + tw) - 8; ++x)
        textFound = textFound || near (image.getPixelAt (x, 17), disc, 60);
    EXPECT_TRUE (textFound) << "the text is drawn left of the dot";
}

TEST (ChoiceBox, PlateArrowLabelAndBinding)
{
    Template01AudioProcessor processor;
    TarnComboBoxControl box (processor.parameterManager.treeState, "STYLE_ID");
    // Ids start at 1 because a combo box reserves 0 for no selection, while the parameter works
    // with indices from 0.
    box.addItemList ({ "6db", "12db", "24db", "48db" }, 1);
    box.look.font = smallFont (19.0f);
    box.setSize (138, 43);

    const auto bounds = TarnComboBoxControl::TarnLookAndFeel::arrow (138, 43).getBounds();
    EXPECT_EQ (bounds, juce::Rectangle<float> (90.5f, 20.5f, 8.0f, 6.0f));

    juce::Label label;
    box.look.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (2, 3, 122, 40));
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));

    const auto image = paint (box);
    EXPECT_TRUE (near (image.getPixelAt (1, 1), plate));
    EXPECT_TRUE (near (image.getPixelAt (94, 22), disc)) << "the arrow";

    // The attachment: the parameter's plain value is the item index.
    processor.parameterManager.treeState.getParameter ("STYLE_ID")->setValueNotifyingHost (1.0f);
    // The normalised 1.0 set above is the last of the four items, index 3. Running the loop
    // delivers updates that are still queued.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (box.getText(), "48db");
    // Synchronous notification makes the listeners run inside this call, so the parameter can be
    // read on the next line.
    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (plain (processor, "STYLE_ID"), 0.0f);

    // An id the tree doesn't know must leave the box usable with no parameter behind it.
    TarnComboBoxControl unbound (processor.parameterManager.treeState, "NO_SUCH_ID");
    unbound.addItem ("a", 1);
    unbound.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (unbound.getText(), "a") << "an unbound list still works";
}

TEST (ChoiceBox, PopupItemsAreCentredAndUnticked)
{
    TarnComboBoxControl::TarnLookAndFeel look;
    look.setColour (juce::PopupMenu::textColourId, disc);
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::whitesmoke);
    look.font = smallFont (19.0f);

    juce::Image image (juce::Image::ARGB, 120, 60, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 120, 60);
        // Both items are passed as ticked, so a missing tick shows that the look ignores the flag.
        // Only this first one is highlighted.
        look.drawPopupMenuItem (g, { 0, 0, 120, 30 }, false, true, true, true, false, "24db", {}, nullptr, nullptr);
        look.drawPopupMenuItem (g, { 0, 30, 120, 30 }, false, true, false, true, false, "48db", {}, nullptr, nullptr);
    }
    // Sampled beside the second item, since the highlight of the first has the same light grey as
    // the border and would hide a missing one.
    EXPECT_TRUE (near (image.getPixelAt (0, 45), juce::Colours::lightgrey)) << "border";
    EXPECT_TRUE (near (image.getPixelAt (5, 5), juce::Colours::lightgrey)) << "highlighted item";
    EXPECT_TRUE (near (image.getPixelAt (5, 45), juce::Colours::whitesmoke)) << "plain item, and no tick at its left";
    EXPECT_EQ (look.getPopupMenuFont().getHeight(), 19.0f);
}
} // namespace
