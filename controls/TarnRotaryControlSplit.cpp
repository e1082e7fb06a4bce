#include "TarnRotaryControlSplit.h"

#include "ValueEntry.h"

namespace
{
constexpr float q = 2.3561945f; // 3π/4
const juce::Colour discColour = juce::Colour::fromString ("FF3B032D");
const juce::Colour textColour = juce::Colour::fromString ("FFE8E9EB");
} // namespace

juce::CaretComponent* TarnRotaryControlSplit::TarnLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return ValueEntry::createWhiteCaret (keyFocusOwner);
}

void TarnRotaryControlSplit::TarnLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                                float p, float, float, juce::Slider& slider)
{
    if (side != 0 && side != 1)
        return;

    const auto w = (float) width, h = (float) height;
    const float t = (float) ringThickness;
    const bool left = side == 0;
    const float cx = left ? h / 2.0f : h / 2.0f - w, cy = h / 2.0f;
    const juce::Rectangle<float> square (left ? 0.0f : -w, 0.0f, h, h);

    juce::Path track;
    if (left)
        track.addPieSegment (square, -q, -0.005f * q, 0.0f);
    else
        track.addPieSegment (square, 0.005f * q, q, 0.0f);
    g.setColour (arcBackgroundColour);
    g.fillPath (track);

    juce::Path value;
    if (left)
        value.addPieSegment (square, -q, -q + p * 0.995f * q, 0.0f);
    else
        value.addPieSegment (square, q - p * 0.995f * q, q, 0.0f);
    g.setColour (arcValueColour);
    g.fillPath (value);

    const float r = (h - t) / 2.0f;
    juce::Path disc;
    const juce::Rectangle<float> discSquare (cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.setColour (discColour);
    if (left)
    {
        // The left half's disc runs one pixel on under the right half, so
        // that where the halves meet between two screen pixels (the window
        // scaled by other than a whole number) the two edges do not leave a
        // seam of the ring colour between them. Seen only when the control
        // paints unclipped; the right half, painted later, covers it.
        disc.addEllipse (discSquare);
        const juce::Graphics::ScopedSaveState keep (g);
        g.reduceClipRegion (juce::Rectangle<int> (x, y, width + 1, height));
        g.fillPath (disc);
    }
    else
    {
        disc.addPieSegment (discSquare, 0.0f, juce::MathConstants<float>::pi, 0.0f);
        g.fillPath (disc);
    }

    const juce::Rectangle<float> area (left ? (float) x + t / 2.0f : (float) x, (float) y + 2.0f,
                                       juce::jmax (0.0f, w - t / 2.0f), juce::jmax (0.0f, h - 2.0f));
    g.setFont (valueFont);
    g.setColour (textColour);
    g.drawText (juce::String (slider.getValue(), decimalPlaces),
                area.translated ((float) textOffset.x, (float) textOffset.y), juce::Justification::centred, false);
}

TarnRotaryControlSplit::TarnRotaryControlSplit (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : juce::Slider (juce::String())
    , treeState (state)
    , parameterID (id)
    , attachment (state, id, *this)
{
    setLookAndFeel (&look);
    ValueEntry::setUpSlider (*this, juce::Slider::RotaryVerticalDrag, treeState, parameterID);
    ValueEntry::setUp (valueEditor, *this, *this);
    inverted = false;
}

TarnRotaryControlSplit::~TarnRotaryControlSplit()
{
    setLookAndFeel (nullptr);
}

void TarnRotaryControlSplit::mouseDoubleClick (const juce::MouseEvent& event)
{
    ValueEntry::doubleClick (*this, valueEditor, event, valueEditor.getBounds(),
                             juce::String (getValue(), look.decimalPlaces));
}

void TarnRotaryControlSplit::resized()
{
    juce::Slider::resized();

    const int w = getWidth(), h = getHeight(), t = look.ringThickness;
    const int fontHeight = (int) valueEditor.getFont().getHeight();

    if (look.side == 0)
        valueEditor.setBounds (t / 2 + 5, h / 2 - fontHeight / 2, (int) ((double) w / 1.5 - 2.0), fontHeight + 1);
    else if (look.side == 1)
        valueEditor.setBounds (2, h / 2 - fontHeight / 2, w - t / 2 - 4, fontHeight + 1);
}

double TarnRotaryControlSplit::proportionOfLengthToValue (double proportion)
{
    return juce::Slider::proportionOfLengthToValue (ValueEntry::mirrored (proportion, inverted));
}

double TarnRotaryControlSplit::valueToProportionOfLength (double value)
{
    return ValueEntry::mirrored (juce::Slider::valueToProportionOfLength (value), inverted);
}

void TarnRotaryControlSplit::textEditorReturnKeyPressed (juce::TextEditor&)
{
    ValueEntry::commit (treeState, parameterID, valueEditor);
}

void TarnRotaryControlSplit::textEditorFocusLost (juce::TextEditor&)
{
    ValueEntry::commitAfterFocusLoss (treeState, parameterID, valueEditor);
}
