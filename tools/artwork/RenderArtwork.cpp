// halvern-artwork: draws the embedded background artwork with JUCE's own
// software renderer, as the editor draws it, into a PNG.
//
//   halvern-artwork OUT.png [SCALE]

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: halvern-artwork OUT.png [SCALE]\n";
        return 2;
    }

    // getDoubleValue gives 0 for text that is not a number, so a SCALE of "abc" is clamped up to
    // 0.25, and 20 is clamped down to 8.
    const float scale = argc > 2 ? juce::jlimit (0.25f, 8.0f, (float) juce::String (argv[2]).getDoubleValue()) : 1.0f;
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto svg = juce::parseXML (juce::String::fromUTF8 (BinaryData::bgFull_svg, BinaryData::bgFull_svgSize));
    const auto drawable = svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
    if (drawable == nullptr)
    {
        std::cerr << "halvern-artwork: the embedded artwork does not parse\n";
        return 1;
    }

    // The size at scale 1 is 420 x 436, so 1.5 gives 630 x 654. The image starts out transparent,
    // and where the artwork paints nothing the PNG stays so.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (420 * scale), juce::roundToInt (436 * scale), true,
                       juce::SoftwareImageType());
    {
        // The block ends the Graphics before the image is encoded below.
        juce::Graphics g (image);
        drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // FileOutputStream opens an existing file at its end, so without this a second run would
    // append a PNG after the old one.
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "halvern-artwork: cannot write " << out.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Wrote " << out.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}
