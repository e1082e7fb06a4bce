// The editor drawn at another scale is the base picture, only larger: the
// window scales the whole panel, and nothing in it may be drawn differently.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The editor's window opened at this scale, drawn as its peer draws it.
juce::Image paintAtScale (double scale)
{
    Template01AudioProcessor processor;
    processor.parameterManager.treeState.state.setProperty ("scale_fac_id", scale, nullptr);
    Template01AudioProcessorEditor editor (processor);
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    return image;
}

struct Difference
{
    double mean = 0.0;  // over every pixel and channel, 0 … 255
    int longestRun = 0; // the most pixels one above the other that are far off
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference result;
    const int w = a.getWidth(), h = a.getHeight();
    for (int x = 0; x < w; ++x)
    {
        int run = 0;
        for (int y = 0; y < h; ++y)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const double d = (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) +
                              std::abs (p.getBlue() - q.getBlue())) /
                             3.0;
            result.mean += d / (w * h);
            run = d > 16.0 ? run + 1 : 0;
            result.longestRun = std::max (result.longestRun, run);
        }
    }
    return result;
}

// The Drive/Tone split knob with its divider and "%", at 1×, 1.5× and 2×
// (and just above 1×), against the 1× picture scaled up. Edges drawn at the
// higher resolution differ a little everywhere, and the short tick and the
// notch at the top of the ring are sharper; a seam between the halves shows
// as a long column of pixels far off.
TEST (ScaledPicture, SplitKnobIsTheBasePictureOnlyLarger)
{
    const juce::Rectangle<int> knob (248, 153, 94, 94);
    const auto base = paintAtScale (1.0).getClippedImage (knob);

    for (const double scale : { 1.0, 1.02, 1.5, 2.0 })
    {
        const auto area = (knob.toDouble() * scale).toNearestIntEdges();
        const auto scaled = paintAtScale (scale).getClippedImage (area).createCopy();
        const auto expected = base.rescaled (area.getWidth(), area.getHeight(), juce::Graphics::highResamplingQuality);

        const auto d = compare (scaled, expected);
        EXPECT_LT (d.mean, 8.0) << "scale " << scale;
        EXPECT_LT (d.longestRun, area.getHeight() / 3) << "scale " << scale;
    }
}
} // namespace
