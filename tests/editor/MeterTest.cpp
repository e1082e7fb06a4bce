/*
 * Draws a level meter into an off-screen image and reads single pixels back to check which ticks
 * are unlit, lit or marking a peak. A fake source supplies the two channel levels and records each
 * poll, so a test sets levels, paints, then looks at pixels or at the meter's peak indices.
 * Painting is what reads the levels and raises the peaks, so a changed level has no visible effect
 * until the next paint.
 */
#include "controls/ControlTestSupport.h"
#include "editor/TarnMeterControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class FakeSource : public TarnMeterControl::ValueSetter
{
public:
    // Channel 0 reads the left level and any other number the right one; the log keeps the order
    // of the calls and is never emptied between paints.
    float getNormalizedValue (int channel) override
    {
        polled.push_back (channel);
        return channel == 0 ? left : right;
    }

    float left = 0.0f, right = 0.0f;
    std::vector<int> polled;
};

class Meter : public testing::Test
{
protected:
    Meter() { meter.setSize (420, 64); }

    // The image starts fully transparent, so a pixel the meter leaves alone has alpha 0. The tick
    // length checks depend on this.
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, 420, 64, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
        return image;
    }

    // The colour of tick i in a row, where the tick's two lines overlap.
    static juce::Colour tick (const juce::Image& image, int i, bool upper, int y = -1)
    {
        const int x = 17 + 8 * i;
        return image.getPixelAt (x, y >= 0 ? y : (upper ? 5 : 58));
    }

    static bool is (juce::Colour c, juce::Colour expected)
    {
        // The alpha test keeps an unpainted pixel from matching a dark colour; the margin of 5 per
        // channel absorbs blending and rounding.
        return c.getAlpha() > 120 && std::abs (c.getRed() - expected.getRed()) < 6 &&
               std::abs (c.getGreen() - expected.getGreen()) < 6 && std::abs (c.getBlue() - expected.getBlue()) < 6;
    }

    FakeSource source;
    TarnMeterControl meter{ source };
};

TEST_F (Meter, Colours)
{
    EXPECT_EQ (meter.unlitColour, juce::Colour (0xFF464647));
    EXPECT_EQ (meter.litColour, juce::Colour (0xFFD40067));
    EXPECT_EQ (meter.peakColour, juce::Colour (0xFFFF8CC4));
    EXPECT_EQ (meter.minorLabelColour, juce::Colour (0x99E8E9EB));
    EXPECT_TRUE (meter.isTimerRunning());
    EXPECT_EQ (meter.getTimerInterval(), 20);
}

TEST_F (Meter, NothingLitAtZero)
{
    const auto image = paint();
    for (int i = 0; i < 49; ++i)
    {
        ASSERT_TRUE (is (tick (image, i, true), meter.unlitColour)) << i;
        ASSERT_TRUE (is (tick (image, i, false), meter.unlitColour)) << i;
    }
    EXPECT_EQ (meter.peakIndex[0], 0);
}

TEST_F (Meter, LevelsLightTicksAndThePeakHolds)
{
    // A level of 1.0 gives index 48 and 0.5 gives 24. On the first paint the peak equals the
    // level, so that tick shows the peak colour instead of the lit one.
    source.left = 1.0f;
    source.right = 0.5f;
    auto image = paint();
    for (int i = 0; i < 48; ++i)
        ASSERT_TRUE (is (tick (image, i, true), meter.litColour)) << i;
    EXPECT_TRUE (is (tick (image, 48, true), meter.peakColour));
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE (is (tick (image, i, false), meter.litColour)) << i;
    EXPECT_TRUE (is (tick (image, 24, false), meter.peakColour));
    EXPECT_TRUE (is (tick (image, 25, false), meter.unlitColour));

    // The index falls to 12 while the peak stays at 24. Tick 12 is now plainly lit, which shows
    // that the lit range includes the index itself.
    source.right = 0.25f;
    image = paint();
    EXPECT_TRUE (is (tick (image, 12, false), meter.litColour));
    EXPECT_TRUE (is (tick (image, 13, false), meter.unlitColour));
    EXPECT_TRUE (is (tick (image, 23, false), meter.unlitColour));
    EXPECT_TRUE (is (tick (image, 24, false), meter.peakColour)) << "the peak stays";
    EXPECT_TRUE (is (tick (image, 25, false), meter.unlitColour));

    // The click clears the peaks but not the source, which still gives 1.0 and 0.25, hence 48 and
    // 12 after the next paint.
    meter.mouseDown (ControlTestSupport::mouseAt (meter, {}, 1));
    EXPECT_EQ (meter.peakIndex, (std::array<int, 2>{ 0, 0 }));
    image = paint();
    EXPECT_EQ (meter.peakIndex, (std::array<int, 2>{ 48, 12 })) << "the next paint sets the peaks again";

    meter.mouseDoubleClick (ControlTestSupport::mouseAt (meter, {}, 2));
    EXPECT_EQ (meter.peakIndex, (std::array<int, 2>{ 0, 0 }));
}

TEST_F (Meter, HalvesRoundToEven)
{
    struct Case
    {
        float level;
        int index;
    };
    // The first two levels are exact in binary and land on halves: 0.03125 * 48 = 1.5 goes up to
    // 2, 0.09375 * 48 = 4.5 down to 4. The last case shows that the index is not clamped to the
    // scale.
    for (const auto& c : { Case{ 0.03125f, 2 }, Case{ 0.09375f, 4 }, Case{ 0.0f, 0 }, Case{ 1.0f, 48 },
                           Case{ 0.01f, 0 }, Case{ 0.5f, 24 }, Case{ 1.5f, 72 } })
        EXPECT_EQ (TarnMeterControl::tickIndex (c.level), c.index) << c.level;
}

TEST_F (Meter, TickLengthsAndTwoPollsPerPaint)
{
    source.left = 1.0f;
    source.right = 1.0f;
    const auto image = paint();
    EXPECT_EQ (source.polled, (std::vector<int>{ 0, 1 })) << "exactly two polls, channel 0 first";

    EXPECT_TRUE (is (tick (image, 1, true, 9), meter.litColour)) << "minor ticks reach y 10";
    EXPECT_EQ (tick (image, 1, true, 12).getAlpha(), 0) << "and no further";
    EXPECT_TRUE (is (tick (image, 6, true, 14), meter.litColour)) << "major ticks reach y 15";
    EXPECT_TRUE (is (tick (image, 6, false, 50), meter.litColour));
    EXPECT_EQ (tick (image, 1, false, 51).getAlpha(), 0);

    // The figures are centred on y 32 between the rows.
    bool figure = false;
    // One sufficiently opaque pixel in this 12 by 12 area is enough; the shape of the figure is
    // not checked.
    for (int x = 17 - 6; x < 17 + 6; ++x)
        for (int y = 26; y < 38; ++y)
            figure = figure || image.getPixelAt (x, y).getAlpha() > 100;
    EXPECT_TRUE (figure) << "the figure 0 under tick 0";
}

TEST_F (Meter, AboveOneLightsEverythingWithThePeakOffTheScale)
{
    // 1.2 * 48 = 57.6 rounds to 58, past the last tick at 48, so no tick takes the peak colour and
    // even tick 48 is plainly lit.
    source.left = 1.2f;
    const auto image = paint();
    for (int i = 0; i < 49; ++i)
        ASSERT_TRUE (is (tick (image, i, true), meter.litColour)) << i;
}
} // namespace
