/*
 * Checks the rotary knob in three ways: what it paints, how it maps values to positions, and how
 * double-clicks and typed text reach its parameter. The fixture binds a knob to a processor's
 * tree, and tests then change flags on the knob or its look and paint again. Ring colours are
 * sampled by angle, with coordinates that hold only for the default 100 pixel size. Each test has
 * to call make before using the knob.
 */
#include "ControlTestSupport.h"

#include "controls/TarnRotaryControl.h"
#include "processor/PluginProcessor.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Colour track = juce::Colours::red, value = juce::Colours::lime;
const juce::Colour disc = juce::Colour::fromString ("FF3B032D"), text = juce::Colour::fromString ("FFE8E9EB");

// The knob is null until make runs, and paint and doubleClickAt dereference it. It is declared
// after the processor so that it is destroyed first, while its tree still exists.
class RotaryControl : public testing::Test
{
protected:
    void make (const char* id, int size = 100)
    {
        knob = std::make_unique<TarnRotaryControl> (processor.parameterManager.treeState, id);
        knob->look.arcBackgroundColour = track;
        knob->look.arcValueColour = value;
        knob->look.ringThickness = 20;
        knob->look.valueFont =
            juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::small_ttf, BinaryData::small_ttfSize))
                .withHeight (19.0f);
        knob->valueEditor.setFont (juce::Font (24.0f));
        // The size comes last because resizing lays out the editor, which should see the fonts set
        // above.
        knob->setSize (size, size);
    }

    void setPlain (const char* id, float plain) { ControlTestSupport::setPlain (processor, id, plain); }
    float plain (const char* id) { return ControlTestSupport::plain (processor, id); }
    juce::Image paint() { return ControlTestSupport::paint (*knob); }

    // The pixel on the ring (between the disc and the edge) at an angle
    // measured clockwise from twelve o'clock.
    static juce::Colour ringPixel (const juce::Image& image, float angle)
    {
        // The disc still covers the point 35 pixels from the centre and the edge is at 50, so 45
        // is well inside the ring. An angle of 0.7 pi gives x 50 + 36 = 86 and y 50 + 26 = 76, in
        // the lower right.
        const float r = 45.0f;
        return image.getPixelAt ((int) std::round (50.0f + r * std::sin (angle)),
                                 (int) std::round (50.0f - r * std::cos (angle)));
    }

    static bool near (juce::Colour a, juce::Colour b) { return ControlTestSupport::near (a, b); }
    juce::MouseEvent doubleClickAt (juce::Point<float> position)
    {
        return ControlTestSupport::mouseAt (*knob, position, 2);
    }

    Template01AudioProcessor processor;
    std::unique_ptr<TarnRotaryControl> knob;
};

TEST_F (RotaryControl, SectorFollowsTheValue)
{
    make ("BOOST_ID");
    struct Case
    {
        float mix;
        float angle;
        juce::Colour expected;
        const char* what;
    };

    const float pi = juce::MathConstants<float>::pi;
    // 0.7 pi is 126 degrees, a little short of the ring's end at half past four (135 degrees). The
    // samples at 0.3 on either side of the top tell a half-filled ring from one that is filled too
    // far or not far enough.
    const Case cases[] = {
        { 0.0f, -0.7f * pi, track, "empty at 0, track near the start" },
        { 0.0f, 0.7f * pi, track, "empty at 0, track near the end" },
        { 100.0f, -0.7f * pi, value, "full at 1, near the start" },
        { 100.0f, 0.7f * pi, value, "full at 1, near the end" },
        { 50.0f, -0.3f, value, "half: just left of the top is filled" },
        { 50.0f, 0.3f, track, "half: just right of the top is not" },
        { 100.0f, pi, juce::Colours::transparentBlack, "nothing below, between the ends" },
    };

    for (const auto& c : cases)
    {
        setPlain ("BOOST_ID", c.mix);
        const auto image = paint();
        EXPECT_TRUE (near (ringPixel (image, c.angle), c.expected))
            << c.what << ": " << ringPixel (image, c.angle).toString();
        // Repeated for every case, since the disc has to cover the sector at any value.
        EXPECT_TRUE (near (image.getPixelAt (50, 85), disc)) << "the disc covers the middle";
    }
}

TEST_F (RotaryControl, ReversedAndBipolar)
{
    make ("POSITION_ID");
    const float pi = juce::MathConstants<float>::pi;

    knob->look.drawReversed = true;
    // The range runs from -50 to 50. Filling from the right-hand end, a quarter must reach the
    // sample at 0.7 pi and leave the one on the other side alone.
    setPlain ("POSITION_ID", -25.0f); // a quarter of the range
    auto image = paint();
    EXPECT_TRUE (near (ringPixel (image, 0.7f * pi), value)) << "reversed grows from half past four";
    EXPECT_TRUE (near (ringPixel (image, -0.7f * pi), track));

    // Switched off again so that the bipolar drawing is tested by itself. The same knob is reused,
    // so each flag must take effect at the next paint.
    knob->look.drawReversed = false;
    knob->look.bipolar = true;
    setPlain ("POSITION_ID", 0.0f);
    image = paint();
    EXPECT_TRUE (near (ringPixel (image, -0.3f), track)) << "middle: no sector";
    EXPECT_TRUE (near (ringPixel (image, 0.3f), track));
    EXPECT_TRUE (near (image.getPixelAt (50, 3), text)) << "the centre tick marks the top";

    // The same value as in the reversed case, but now the sector starts at the top and not at an
    // end, so the sample just left of it is filled.
    setPlain ("POSITION_ID", -25.0f);
    image = paint();
    EXPECT_TRUE (near (ringPixel (image, -0.3f), value)) << "below the middle fills anticlockwise from the top";
    EXPECT_TRUE (near (ringPixel (image, 0.3f), track));
    setPlain ("POSITION_ID", 25.0f);
    image = paint();
    EXPECT_TRUE (near (ringPixel (image, 0.3f), value)) << "above the middle fills clockwise";
    EXPECT_TRUE (near (ringPixel (image, -0.3f), track));
}

TEST_F (RotaryControl, SmallKnobHasNoDisc)
{
    make ("BOOST_ID", 10);
    // Replaces the thickness of 20 set by make with one as large as the whole knob, which leaves
    // no room for a disc inside the ring.
    knob->look.ringThickness = 10;
    setPlain ("BOOST_ID", 0.0f);
    // Hides the value text, which would otherwise cover the sampled pixel in so small a knob.
    knob->look.valueTextAlpha = 0.0f;
    const auto image = paint();
    EXPECT_TRUE (near (image.getPixelAt (5, 3), track)) << image.getPixelAt (5, 3).toString();
}

TEST_F (RotaryControl, InvertedMirrorsTheMapping)
{
    make ("FREQUENCY_ID");
    EXPECT_DOUBLE_EQ (knob->valueToProportionOfLength (20.0), 0.0);
    knob->inverted = true;
    EXPECT_DOUBLE_EQ (knob->valueToProportionOfLength (20.0), 1.0);
    EXPECT_DOUBLE_EQ (knob->proportionOfLengthToValue (0.0), 320.0);
    // Inverting turns 0.75 into 0.25, and a quarter of the way from 20 to 320 is 95. Both
    // directions must mirror alike, or a drag would start from a different value than the one
    // shown.
    EXPECT_DOUBLE_EQ (knob->proportionOfLengthToValue (0.75), 95.0);
}

TEST_F (RotaryControl, EditorSitsOverTheValue)
{
    make ("BOOST_ID");
    EXPECT_EQ (knob->valueEditor.getBounds(), juce::Rectangle<int> (19, 38, 64, 25));
    EXPECT_FALSE (knob->valueEditor.isVisible());
    EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob->getWantsKeyboardFocus());
}

TEST_F (RotaryControl, DoubleClickOpensTheEditorOrResets)
{
    make ("FREQUENCY_ID");
    // Without decimals the editor opens with "250" and not "250.0"; it takes its text in the same
    // format as the look.
    knob->look.decimalPlaces = 0;
    setPlain ("FREQUENCY_ID", 250.0f);

    knob->mouseDoubleClick (doubleClickAt ({ 50.0f, 50.0f }));
    EXPECT_TRUE (knob->valueEditor.isVisible());
    EXPECT_EQ (knob->valueEditor.getText(), "250");
    EXPECT_EQ (plain ("FREQUENCY_ID"), 250.0f);
    // Closed by hand, without a commit, so that the check after the next click shows whether that
    // click opened it.
    knob->valueEditor.setVisible (false);

    knob->mouseDoubleClick (doubleClickAt ({ 50.0f, 5.0f }));
    EXPECT_FALSE (knob->valueEditor.isVisible());
    EXPECT_EQ (plain ("FREQUENCY_ID"), 170.0f) << "outside the value: back to the default";

    // A value away from the default of 170, so that a reset by the disabled knob would be noticed.
    // Both click positions are tried.
    setPlain ("FREQUENCY_ID", 250.0f);
    knob->setEnabled (false);
    knob->mouseDoubleClick (doubleClickAt ({ 50.0f, 50.0f }));
    knob->mouseDoubleClick (doubleClickAt ({ 50.0f, 5.0f }));
    EXPECT_FALSE (knob->valueEditor.isVisible());
    EXPECT_EQ (plain ("FREQUENCY_ID"), 250.0f) << "a disabled knob does nothing";
}

TEST_F (RotaryControl, TypedValuesCommitThroughTheRange)
{
    make ("INPUT_ID");
    struct Case
    {
        const char* typed;
        float expected;
    };

    // Parsing stops at the second point, and text without digits counts as 0. Values outside the
    // range are clamped to -48 or 48. A half step goes up: (-4.55 + 48) / 0.1 is 434.5, which
    // snaps to step 435, or -4.5.
    for (const auto& c : { Case{ "1.2.3", 1.2f }, Case{ "-", 0.0f }, Case{ "", 0.0f }, Case{ "999999", 48.0f },
                           Case{ "-60", -48.0f }, Case{ "-4.55", -4.5f } })
    {
        // 7 is none of the expected results, so an entry that was silently dropped would fail.
        setPlain ("INPUT_ID", 7.0f);
        knob->valueEditor.setVisible (true);
        knob->valueEditor.setText (c.typed, false);
        knob->textEditorReturnKeyPressed (knob->valueEditor);
        EXPECT_NEAR (plain ("INPUT_ID"), c.expected, 1e-5) << "typed \"" << c.typed << "\"";
        EXPECT_FALSE (knob->valueEditor.isVisible());

        // Hiding the editor makes it lose the focus in real use, so this second call must not
        // commit again or alter the value.
        knob->textEditorFocusLost (knob->valueEditor); // the focus loss after Return
        EXPECT_NEAR (plain ("INPUT_ID"), c.expected, 1e-5);
    }

    // Holds the result of the last case in the list, so it depends on their order. -4.5 is exact
    // in binary, which allows the strict comparison.
    EXPECT_DOUBLE_EQ (knob->getValue(), -4.5) << "the attachment moves the knob";
}
} // namespace
