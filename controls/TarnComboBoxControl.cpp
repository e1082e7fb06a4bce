/*
 * Draws a parameter's choice box and its popup list, and adds Space as a key that opens the list.
 * The base class has already attached the box to its parameter when the constructor fills in the
 * look's popup colours and installs the look. From then on the framework calls the look to paint
 * the plate, place the text label and draw the menu. One font, held by the look, serves both the
 * closed box and the list.
 */
#include "TarnComboBoxControl.h"

#include "PanelStyle.h"

void TarnComboBoxControl::TarnLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colours::lightgrey);
    g.drawRect (0, 0, width, height, 1);
}

// The unnamed arguments are ignored, so ticked, inactive and separator entries are drawn like
// plain ones; highlighting alone changes the ground.
void TarnComboBoxControl::TarnLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool,
                                                              bool, bool isHighlighted, bool, bool,
                                                              const juce::String& text, const juce::String&,
                                                              const juce::Drawable*, const juce::Colour*)
{
    if (isHighlighted)
    {
        g.setColour (juce::Colours::lightgrey);
        g.fillRect (area);
    }

    g.setFont (getPopupMenuFont());
    g.setColour (findColour (juce::PopupMenu::textColourId));
    g.drawText (text, area, juce::Justification::centred, false);
}

juce::Font TarnComboBoxControl::TarnLookAndFeel::getPopupMenuFont()
{
    return font;
}

// The triangle is 8 wide and 6 high, placed from the right edge. For a box of 100 by 30, x0 is 100
// - 15 - 26 = 59 and y0 is 14.5, so the tip lies at (63, 20.5). The halved height is an integer
// division, so odd heights round down.
juce::Path TarnComboBoxControl::TarnLookAndFeel::arrow (int width, int height)
{
    const float x0 = (float) width - (float) height / 2.0f - 26.0f;
    const float y0 = (float) (height / 2) - 0.5f;
    juce::Path triangle;
    triangle.addTriangle (x0, y0, x0 + 8.0f, y0, x0 + 4.0f, y0 + 6.0f);
    return triangle;
}

void TarnComboBoxControl::TarnLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int,
                                                         int, juce::ComboBox&)
{
    g.setColour (PanelStyle::nearWhite());
    g.fillRect (0, 0, width, height);
    g.setColour (PanelStyle::plum());
    g.fillPath (arrow (width, height));
}

juce::Font TarnComboBoxControl::TarnLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return font;
}

void TarnComboBoxControl::TarnLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const int w = box.getWidth(), h = box.getHeight();
    // In a 100 by 30 box the label gets x 2, y 3, width 90 and height 27.
    label.setBounds (2, 3, w - h / 2 + 5, h - 3);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (getComboBoxFont (box));
}

TarnComboBoxControl::TarnComboBoxControl (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : ParameterControl (state, id)
{
    const auto text = PanelStyle::plum();
    look.setColour (juce::PopupMenu::textColourId, text);
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::whitesmoke);
    setLookAndFeel (&look);
    setColour (juce::ComboBox::textColourId, text);
    setColour (juce::ComboBox::arrowColourId, text);
}

TarnComboBoxControl::~TarnComboBoxControl()
{
    // The look is a member and is destroyed before the combo box base, so the base must let go of
    // it first.
    setLookAndFeel (nullptr);
}

bool TarnComboBoxControl::keyPressed (const juce::KeyPress& key)
{
    // Matches Space without modifiers; while disabled, the key goes to the base class like any
    // other.
    if (key == juce::KeyPress (juce::KeyPress::spaceKey) && isEnabled())
    {
        showPopup();
        return true;
    }

    return juce::ComboBox::keyPressed (key);
}

std::unique_ptr<juce::AccessibilityHandler> TarnComboBoxControl::createAccessibilityHandler()
{
    return ControlAccessibility::forChoice (*this);
}
