// halvern-controls: draws each custom control, bound to a real parameter
// tree, with the colours and fonts of the interface, into one reference
// PNG per control for review, and the whole main panel into editor.png.
//
//   halvern-controls OUTDIR

#include "controls/PanelStyle.h"
#include "controls/TarnComboBoxControl.h"
#include "controls/TarnRotaryControl.h"
#include "controls/TarnRotaryControlSplit.h"
#include "controls/TarnSliderControl.h"
#include "controls/TarnToggleButtonControl.h"
#include "controls/TarnToggleDotControl.h"
#include "editor/HalvernEditorComponent.h"
#include "processor/PluginProcessor.h"

#include <BinaryData.h>

#include <iostream>

namespace
{
// Makes a font from font file bytes in memory, so the pictures don't depend on the fonts installed
// on the machine.
juce::Font font (const char* data, int size, float height)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size)).withHeight (height);
}

// Draws one picture and saves it as name.png in the folder, replacing an earlier one. The width
// and height are in the interface's 1x units, while the PNG has twice as many pixels each way: 230
// x 120 becomes 460 x 240. Returns false if the file can't be opened or encoded.
bool write (const juce::File& folder, const juce::String& name, int width, int height,
            const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width * 2, height * 2, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // Set before any drawing, so that the callbacks can go on using 1x coordinates.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.fillAll (PanelStyle::lightGrey());
        draw (g);
    }
    const auto file = folder.getChildFile (name + ".png");
    // The stream would otherwise append to the picture of an earlier run.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// Paints a component and its children with its top left corner at x, y, without a window or a
// parent.
void at (juce::Graphics& g, juce::Component& c, int x, int y)
{
    // Puts the origin back on return, so the next call's x and y count from the picture's corner
    // again and not from this component's.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    c.paintEntireComponent (g, false);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: halvern-controls OUTDIR\n";
        return 2;
    }

    // Declared before the processor and the components, so that JUCE's GUI set-up is there before
    // them and is torn down after them.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    const auto lightBlue = PanelStyle::lightBlue(), blue = PanelStyle::blue();

    // The controls below hold on to this processor's parameter tree, so it must be declared before
    // them: locals are destroyed in reverse order, and the controls have to go first.
    Template01AudioProcessor processor;
    auto& tree = processor.parameterManager.treeState;
    // Takes values in the parameter's own units, not normalised to 0..1, as -20 for POSITION_ID
    // shows.
    const auto set = [&] (const char* id, float plain) { processor.parameterManager.setPlainValue (id, plain); };
    set ("BOOST_ID", 65.0f);
    set ("DRIVE_ID", 40.0f);
    set ("TONE_ID", 70.0f);
    set ("INPUT_ID", 6.5f);
    set ("POSITION_ID", -20.0f);
    set ("LINK_ID", 1.0f);
    set ("STYLE_ID", 2.0f);

    TarnRotaryControl mix (tree, "BOOST_ID"), position (tree, "POSITION_ID");
    for (auto* k : { &mix, &position })
    {
        k->look.arcBackgroundColour = lightBlue;
        k->look.arcValueColour = blue;
        k->look.ringThickness = 20;
        k->setSize (100, 100);
    }
    mix.look.valueFont = font (BinaryData::large_ttf, BinaryData::large_ttfSize, PanelStyle::boostFontHeight);
    mix.setTextValueSuffix (" %");
    position.look.valueFont = font (BinaryData::small_ttf, BinaryData::small_ttfSize, PanelStyle::smallKnobFontHeight);
    // Set for this knob alone; its parameter was given a negative value above, so the picture
    // shows that side of the range.
    position.look.bipolar = true;
    position.setTextValueSuffix (" ms");

    // The two halves of one split knob. Each is 47 wide, and they are drawn at x = 10 and x = 57,
    // so they meet without a gap (10 + 47 = 57).
    TarnRotaryControlSplit drive (tree, "DRIVE_ID"), tone (tree, "TONE_ID");
    for (auto* s : { &drive, &tone })
    {
        s->look.arcBackgroundColour = lightBlue;
        s->look.arcValueColour = blue;
        s->look.ringThickness = PanelStyle::splitRingThickness;
        s->look.decimalPlaces = 0;
        s->look.valueFont = font (BinaryData::small_ttf, BinaryData::small_ttfSize, PanelStyle::smallKnobFontHeight);
        s->setSize (47, 94);
    }
    // Makes this one the other half; drive keeps the default side.
    tone.look.side = 1;

    TarnSliderControl gain (tree, "INPUT_ID");
    gain.look.valueLineColour = lightBlue;
    gain.look.thumbColour = blue;
    gain.look.thumbSize = PanelStyle::sliderThumbSize;
    gain.look.valueFont = font (BinaryData::book_ttf, BinaryData::book_ttfSize, PanelStyle::sliderFontHeight);
    gain.setSize (41, 227);

    TarnToggleButtonControl link (tree, "LINK_ID");
    link.look.font = font (BinaryData::light_ttf, BinaryData::light_ttfSize, PanelStyle::switchFontHeight);
    link.setButtonText ("link");
    link.setSize (90, 40);

    // Bound to the same parameter as the link button, so both pictures show the one value set
    // above.
    TarnToggleDotControl dot (tree, "LINK_ID");
    dot.setSize (60, 14);

    TarnComboBoxControl style (tree, "STYLE_ID");
    // Item IDs count from 1 but indexes from 0, so index 2 selected below is the third item,
    // "24db", with ID 3.
    style.addItemList ({ "6db", "12db", "24db", "48db" }, 1);
    style.look.font = font (BinaryData::light_ttf, BinaryData::light_ttfSize, PanelStyle::switchFontHeight);
    style.setSize (138, 43);
    style.setSelectedItemIndex (2, juce::dontSendNotification);

    // Each picture leaves a margin of 10 around its controls: the rotary one is 10 + 100 + 10 +
    // 100 + 10 = 230 wide. The && chain stops at the first failure, so the pictures after it are
    // not written.
    const bool ok = write (folder, "rotary", 230, 120,
                           [&] (juce::Graphics& g)
                           {
                               at (g, mix, 10, 10);
                               at (g, position, 120, 10);
                           }) &&
                    write (folder, "split", 114, 114,
                           [&] (juce::Graphics& g)
                           {
                               at (g, drive, 10, 10);
                               at (g, tone, 57, 10);
                           }) &&
                    write (folder, "slider", 61, 247, [&] (juce::Graphics& g) { at (g, gain, 10, 10); }) &&
                    write (folder, "toggle", 110, 60, [&] (juce::Graphics& g) { at (g, link, 10, 10); }) &&
                    write (folder, "dot", 80, 34, [&] (juce::Graphics& g) { at (g, dot, 10, 10); }) &&
                    write (folder, "choice", 158, 63, [&] (juce::Graphics& g) { at (g, style, 10, 10); });

    // The whole panel as the editor shows it at 1x, with the meter fed once.
    processor.valueTracker.process (0.8, 0.55);
    // Created after the parameters are set and the meter is fed, so the panel is built on those
    // values.
    HalvernEditorComponent panel (processor);
    // Kept apart from ok, so the panel is still drawn when a control picture failed; either
    // failure makes the program return 1.
    const bool panelOk =
        write (folder, "editor", 420, 436, [&] (juce::Graphics& g) { panel.paintEntireComponent (g, false); });

    if (! ok || ! panelOk)
    {
        std::cerr << "halvern-controls: cannot write into " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Wrote the control pictures into " << folder.getFullPathName() << "\n";
    return 0;
}
