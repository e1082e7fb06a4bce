#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

// Points of the main panel whose colour is known: the artwork's ground, the
// dark discs of the mix and frequency knobs, the input slider's thumb and the
// meter's black strip. A picture of the panel read back from the screen must
// show them at the panel's origin and scale.
inline void expectPanelLandmarks (const juce::Image& image, juce::Point<int> origin, int scale)
{
    ASSERT_TRUE (image.isValid());

    const struct
    {
        int x, y;
        juce::Colour colour;
        const char* what;
    } landmarks[] = {
        { 100, 100, juce::Colour (232, 233, 235), "artwork ground" },
        { 210, 109, juce::Colour (0x3b, 0x03, 0x2d), "mix knob disc" },
        { 122, 172, juce::Colour (0x3b, 0x03, 0x2d), "frequency knob disc, above its value" },
        { 38, 180, juce::Colour (51, 119, 199), "input slider thumb" },
        { 5, 400, juce::Colours::black, "meter background" },
    };

    const auto describe = [] (juce::Colour c)
    {
        return "(" + juce::String (c.getRed()) + ", " + juce::String (c.getGreen()) + ", " +
               juce::String (c.getBlue()) + ")";
    };

    for (const auto& l : landmarks)
    {
        const auto c = image.getPixelAt (origin.x + l.x * scale, origin.y + l.y * scale);
        const bool near = std::abs (c.getRed() - l.colour.getRed()) <= 3 &&
                          std::abs (c.getGreen() - l.colour.getGreen()) <= 3 &&
                          std::abs (c.getBlue() - l.colour.getBlue()) <= 3;
        EXPECT_TRUE (near) << l.what << " at scale " << scale << ": " << describe (c) << ", expected "
                           << describe (l.colour);
    }
}
