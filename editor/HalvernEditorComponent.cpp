#include "HalvernEditorComponent.h"

#include "controls/PanelStyle.h"
#include "controls/ValueEntry.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterTable.h"
#include "processor/ParameterAccess.h"
#include "processor/PluginProcessor.h"

#include <BinaryData.h>

namespace
{
juce::Font fontFrom (const char* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}

template <typename Knob>
void configureKnob (Knob& knob, const juce::Font& font, float height, const char* suffix, int ringThickness)
{
    knob.look.valueFont = font.withHeight (height);
    knob.valueEditor.setFont (font.withHeight (height));
    knob.setTextValueSuffix (suffix);
    knob.look.arcBackgroundColour = PanelStyle::lightBlue();
    knob.look.arcValueColour = PanelStyle::blue();
    knob.look.ringThickness = ringThickness;
    knob.look.decimalPlaces = 0;
}

void configureSlider (TarnSliderControl& slider, const juce::Font& font)
{
    slider.setTextValueSuffix (ParameterTable::find (slider.parameterID.toRawUTF8())->label);
    slider.look.valueFont = font.withHeight (PanelStyle::sliderFontHeight);
    slider.valueEditor.setFont (font.withHeight (PanelStyle::sliderFontHeight));
    slider.look.valueLineColour = PanelStyle::lightBlue();
    slider.look.thumbColour = PanelStyle::blue();
    slider.valueEditor.setColour (juce::TextEditor::backgroundColourId, PanelStyle::blue());
    slider.look.valueLineThickness = PanelStyle::sliderLineThickness;
    slider.look.thumbSize = PanelStyle::sliderThumbSize;
}

template <typename Control>
void addEntry (ValueEntryRouter& router, Control& control)
{
    router.add (control.valueEditor,
                [&control] { ValueEntry::commit (control.treeState, control.parameterID, control.valueEditor); });
}

// The name and help that assistive technology reads for a control, from the
// parameter's rows.
void describe (juce::Component& control, const juce::String& parameterID)
{
    const auto* parameter = ParameterTable::find (parameterID.toRawUTF8());
    const auto* access = ParameterAccess::find (parameterID.toRawUTF8());
    jassert (parameter != nullptr && access != nullptr);
    control.setTitle (parameter->name);
    control.setHelpText (access->help);
}

template <typename Control>
void describeWithKeys (Control& control)
{
    describe (control, control.parameterID);
    const auto* access = ParameterAccess::find (control.parameterID.toRawUTF8());
    control.keys = { access->step, access->fineStep, access->largeStep };
}

void configureLabel (juce::Label& label, const juce::Font& font, const juce::String& text)
{
    label.setFont (font.withHeight (PanelStyle::labelFontHeight));
    label.setColour (juce::Label::textColourId, PanelStyle::lightGrey());
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    label.setAccessible (false);
}
} // namespace

HalvernEditorComponent::HalvernEditorComponent (Template01AudioProcessor& processor)
    : audioProcessor (processor)
    , inputSlider (processor.parameterManager.treeState, ParameterIds::input)
    , outputSlider (processor.parameterManager.treeState, ParameterIds::output)
    , boostKnob (processor.parameterManager.treeState, ParameterIds::boost)
    , frequencyKnob (processor.parameterManager.treeState, ParameterIds::frequency)
    , driveKnob (processor.parameterManager.treeState, ParameterIds::drive)
    , toneKnob (processor.parameterManager.treeState, ParameterIds::tone)
    , positionKnob (processor.parameterManager.treeState, ParameterIds::position)
    , positionActiveDot (processor.parameterManager.treeState, ParameterIds::positionActive)
    , styleBox (processor.parameterManager.treeState, ParameterIds::style)
    , linkButton (processor.parameterManager.treeState, ParameterIds::link)
    , soloButton (processor.parameterManager.treeState, ParameterIds::solo)
    , levelMeter (processor.valueTracker)
    , valueEntries (*this)
    , focus (*this, { &inputSlider, &boostKnob, &outputSlider, &frequencyKnob, &driveKnob, &toneKnob, &positionKnob,
                      &positionActiveDot, &linkButton, &styleBox, &soloButton, &levelMeter })
    , hostKeys (*this, processor.editorInHostWindow)
{
    setTitle ("Halvern");
    setWantsKeyboardFocus (true);

    if (const auto svg = juce::XmlDocument (juce::String::fromUTF8 (BinaryData::bgFull_svg, BinaryData::bgFull_svgSize))
                             .getDocumentElement())
        background = juce::Drawable::createFromSVG (*svg);
    if (background != nullptr)
    {
        background->setAccessible (false);
        addBuffered (*background);
    }

    const auto small = fontFrom (BinaryData::small_ttf, BinaryData::small_ttfSize);
    const auto medium = fontFrom (BinaryData::medium_ttf, BinaryData::medium_ttfSize);
    const auto large = fontFrom (BinaryData::large_ttf, BinaryData::large_ttfSize);
    const auto book = fontFrom (BinaryData::book_ttf, BinaryData::book_ttfSize);
    const auto light = fontFrom (BinaryData::light_ttf, BinaryData::light_ttfSize);

    describeWithKeys (inputSlider);
    describeWithKeys (outputSlider);
    describeWithKeys (boostKnob);
    describeWithKeys (frequencyKnob);
    describeWithKeys (driveKnob);
    describeWithKeys (toneKnob);
    describeWithKeys (positionKnob);
    describe (positionActiveDot, positionActiveDot.parameterID);
    describe (styleBox, styleBox.parameterID);
    describe (linkButton, linkButton.parameterID);
    describe (soloButton, soloButton.parameterID);
    levelMeter.setTitle ("Harmonics level");
    levelMeter.setHelpText ("level of the added harmonics; press to clear the peaks");

    configureSlider (inputSlider, book);
    addBuffered (inputSlider);
    configureSlider (outputSlider, book);
    addBuffered (outputSlider);

    configureKnob (boostKnob, large, PanelStyle::boostFontHeight, " %", PanelStyle::boostRingThickness);
    addBuffered (boostKnob);
    configureKnob (frequencyKnob, medium, PanelStyle::frequencyFontHeight, " hz", PanelStyle::frequencyRingThickness);
    addBuffered (frequencyKnob);
    configureKnob (driveKnob, small, PanelStyle::smallKnobFontHeight, " %", PanelStyle::splitRingThickness);
    driveKnob.look.side = 0;
    driveKnob.inverted = false;
    // Painted straight onto the panel and unclipped: its disc runs on under
    // the tone half, which a cached image of its own bounds would cut off.
    driveKnob.setPaintingIsUnclipped (true);
    addAndMakeVisible (driveKnob);
    configureKnob (toneKnob, small, PanelStyle::smallKnobFontHeight, " %", PanelStyle::splitRingThickness);
    toneKnob.look.side = 1;
    toneKnob.inverted = false;
    addBuffered (toneKnob);
    configureKnob (positionKnob, small, PanelStyle::smallKnobFontHeight, " ms", PanelStyle::positionRingThickness);
    positionKnob.look.bipolar = true;
    addBuffered (positionKnob);
    addBuffered (positionActiveDot);
    applyPositionSwitch();

    styleBox.look.font = light.withHeight (PanelStyle::switchFontHeight);
    styleBox.addItem ("6db", 1);
    styleBox.addItem ("12db", 2);
    styleBox.addItem ("24db", 3);
    styleBox.addItem ("48db", 4);
    const float style = processor.parameterManager.treeState.getRawParameterValue (ParameterIds::style)->load();
    styleBox.setSelectedId ((int) (style + 1.0f), juce::sendNotificationAsync);
    addBuffered (styleBox);

    linkButton.look.font = light.withHeight (PanelStyle::switchFontHeight);
    linkButton.setButtonText ("link");
    addBuffered (linkButton);
    soloButton.look.font = light.withHeight (PanelStyle::switchFontHeight);
    soloButton.setButtonText ("solo");
    addBuffered (soloButton);

    levelMeter.font = book.withHeight (PanelStyle::meterFontHeight);
    levelMeter.litColour = PanelStyle::lightBlue();
    addBuffered (levelMeter);

    configureLabel (percentLabel, light, "%");
    addBuffered (percentLabel);
    configureLabel (separatorLabel, light, "|");
    addBuffered (separatorLabel);

    addEntry (valueEntries, inputSlider);
    addEntry (valueEntries, outputSlider);
    addEntry (valueEntries, boostKnob);
    addEntry (valueEntries, frequencyKnob);
    addEntry (valueEntries, driveKnob);
    addEntry (valueEntries, toneKnob);
    addEntry (valueEntries, positionKnob);

    addChildComponent (focus.mark);

    setSize (baseWidth, baseHeight);
    startTimer (20);
}

HalvernEditorComponent::~HalvernEditorComponent() = default;

void HalvernEditorComponent::addBuffered (juce::Component& child)
{
    child.setBufferedToImage (true);
    addAndMakeVisible (child);
}

void HalvernEditorComponent::paint (juce::Graphics& g)
{
    g.setColour (PanelStyle::lightGrey());
    g.fillRect (0, 0, getWidth(), getHeight());
}

void HalvernEditorComponent::resized()
{
    const int w = getWidth(), h = getHeight(), x = getX(), y = getY(), third = w / 3;

    if (background != nullptr)
        background->setBounds (0, 0, w, h);
    inputSlider.setBounds (18, 66, 41, 227);
    outputSlider.setBounds (363, 67, 41, 227);
    boostKnob.setBounds (160, 59, 100, 100);
    frequencyKnob.setBounds (75, 153, 94, 94);
    driveKnob.setBounds (248, 153, 47, 94);
    toneKnob.setBounds (295, 153, 47, 94);
    percentLabel.setBounds (248, 192, 94, 55);
    separatorLabel.setBounds (248, 153, 94, 94);
    positionKnob.setBounds (176, 244, 68, 68);
    positionActiveDot.setBounds (180, 307, 60, 14);
    linkButton.setBounds (0, 329, third, 43);
    styleBox.setBounds (third + 1, 329, third - 2, 43);
    soloButton.setBounds (x + w - third, 329, third, 43);
    levelMeter.setBounds (0, y + h - 64, w, 64);
}

std::unique_ptr<juce::AccessibilityHandler> HalvernEditorComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

void HalvernEditorComponent::applyPositionSwitch()
{
    const float active =
        audioProcessor.parameterManager.treeState.getRawParameterValue (ParameterIds::positionActive)->load();
    const bool enabled = active > 0.5f;
    positionKnob.setEnabled (enabled);
    positionKnob.look.valueTextAlpha = enabled ? 1.0f : PanelStyle::inactiveTextAlpha;
    positionKnob.repaint();
}

void HalvernEditorComponent::timerCallback()
{
    applyPositionSwitch();
}
