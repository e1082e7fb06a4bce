/*
 * Turns the rows of PanelTable::controls into live child components and keeps their enabled state
 * up to date. The child at index i belongs to row i, and lookups by key, placement, focus order
 * and enabling all rest on that pairing. Construction creates the children first, then binds the
 * named references and the focus order to them, then configures and stacks them, and last sets the
 * size, which places them. From then on a timer polls the parameters that enable other controls.
 */
#include "HalvernEditorComponent.h"

#include "controls/PanelStyle.h"
#include "controls/ValueEntry.h"
#include "engine/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <BinaryData.h>

#include <algorithm>

namespace
{
// Each call builds a typeface from the embedded font bytes, and configure() asks for one for each
// row. The font has no chosen height yet, so callers apply withHeight().
juce::Font fontFrom (const char* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}

// A template because the round knob and the split knob are separate classes with the same `look`
// and `valueEditor` members. The drawn value and the typed entry get the same font and height, so
// the text keeps its size when editing starts.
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

// Unlike configureKnob(), this expects a font already set to its final height.
void configureSlider (TarnSliderControl& slider, const juce::Font& font, const char* suffix)
{
    slider.setTextValueSuffix (suffix);
    slider.look.valueFont = font;
    slider.valueEditor.setFont (font);
    slider.look.valueLineColour = PanelStyle::lightBlue();
    slider.look.thumbColour = PanelStyle::blue();
    slider.valueEditor.setColour (juce::TextEditor::backgroundColourId, PanelStyle::blue());
    slider.look.valueLineThickness = PanelStyle::sliderLineThickness;
    slider.look.thumbSize = PanelStyle::sliderThumbSize;
}

// The lambda keeps a reference to the control, so the control must outlive the router's use of it.
// In the editor, `children` is declared before `valueEntries` and is therefore destroyed after it.
template <typename Control>
void addEntry (ValueEntryRouter& router, Control& control)
{
    router.add (control.valueEditor,
                [&control] { ValueEntry::commit (control.treeState, control.parameterID, control.valueEditor); });
}

// The name and help that assistive technology reads for a control: the
// parameter's name, or the row's own title, and the row's help.
void describe (juce::Component& control, const PanelTable::Control& row)
{
    const auto* parameter = row.parameterId != nullptr ? ParameterTable::find (row.parameterId) : nullptr;
    // The meter has no parameter, so it takes its row's title, "Harmonics level"; the boost knob
    // takes the name in the parameter table.
    control.setTitle (parameter != nullptr ? parameter->name : row.title);
    control.setHelpText (row.help);
}

template <typename Control>
void setKeys (Control& control, const PanelTable::Control& row)
{
    control.keys = { row.keys.step, row.keys.fineStep, row.keys.largeStep };
}

// Both labels lie on top of the drive and tone knobs. Letting clicks through keeps the knobs
// beneath them reachable by mouse.
void configureLabel (juce::Label& label, const juce::Font& font, const juce::String& text)
{
    label.setFont (font);
    label.setColour (juce::Label::textColourId, PanelStyle::lightGrey());
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    label.setAccessible (false);
}

// The class made for a kind must match the static_cast for that kind in configure() and the type
// the constructor asks of childOf(). Change all three together. The id is empty for the meter and
// the labels, which don't use it.
std::unique_ptr<juce::Component> create (const PanelTable::Control& row, Template01AudioProcessor& processor)
{
    auto& tree = processor.parameterManager.treeState;
    const juce::String id (row.parameterId != nullptr ? row.parameterId : "");
    switch (row.kind)
    {
        case PanelTable::Kind::slider:
            return std::make_unique<TarnSliderControl> (tree, id);
        case PanelTable::Kind::knob:
            return std::make_unique<TarnRotaryControl> (tree, id);
        case PanelTable::Kind::splitKnob:
            return std::make_unique<TarnRotaryControlSplit> (tree, id);
        case PanelTable::Kind::dot:
            return std::make_unique<TarnToggleDotControl> (tree, id);
        case PanelTable::Kind::toggle:
            return std::make_unique<TarnToggleButtonControl> (tree, id);
        case PanelTable::Kind::choice:
            return std::make_unique<TarnComboBoxControl> (tree, id);
        case PanelTable::Kind::meter:
            return std::make_unique<TarnMeterControl> (processor.valueTracker);
        case PanelTable::Kind::label:
            break;
    }
    return std::make_unique<juce::Label>();
}

// Runs in the constructor's initialiser list, before any named reference is bound. Pushing exactly
// one child per row, in table order, is what makes a row's index valid for `children`.
std::vector<std::unique_ptr<juce::Component>> createChildren (Template01AudioProcessor& processor)
{
    std::vector<std::unique_ptr<juce::Component>> children;
    for (const auto& row : PanelTable::controls)
        children.push_back (create (row, processor));
    return children;
}

juce::Font fontOf (PanelTable::Face face)
{
    switch (face)
    {
        case PanelTable::Face::book:
            return fontFrom (BinaryData::book_ttf, BinaryData::book_ttfSize);
        case PanelTable::Face::large:
            return fontFrom (BinaryData::large_ttf, BinaryData::large_ttfSize);
        case PanelTable::Face::medium:
            return fontFrom (BinaryData::medium_ttf, BinaryData::medium_ttfSize);
        case PanelTable::Face::small:
            return fontFrom (BinaryData::small_ttf, BinaryData::small_ttfSize);
        case PanelTable::Face::light:
            break;
    }
    return fontFrom (BinaryData::light_ttf, BinaryData::light_ttfSize);
}

juce::Rectangle<int> rectangle (const PanelTable::Box& box)
{
    return { box.x, box.y, box.width, box.height };
}
} // namespace

// Members are initialised in the order the class declares them, not the order written here.
// `children` has to stay declared ahead of the references and of `focus`, since childOf() and
// focusOrder() read it.
HalvernEditorComponent::HalvernEditorComponent (Template01AudioProcessor& processor)
    : audioProcessor (processor)
    , children (createChildren (processor))
    , inputSlider (childOf<TarnSliderControl> ("input"))
    , outputSlider (childOf<TarnSliderControl> ("output"))
    , boostKnob (childOf<TarnRotaryControl> ("boost"))
    , frequencyKnob (childOf<TarnRotaryControl> ("frequency"))
    , driveKnob (childOf<TarnRotaryControlSplit> ("drive"))
    , toneKnob (childOf<TarnRotaryControlSplit> ("tone"))
    , positionKnob (childOf<TarnRotaryControl> ("position"))
    , positionActiveDot (childOf<TarnToggleDotControl> ("positionActive"))
    , styleBox (childOf<TarnComboBoxControl> ("style"))
    , linkButton (childOf<TarnToggleButtonControl> ("link"))
    , soloButton (childOf<TarnToggleButtonControl> ("solo"))
    , levelMeter (childOf<TarnMeterControl> ("meter"))
    , percentLabel (childOf<juce::Label> ("percent"))
    , separatorLabel (childOf<juce::Label> ("separator"))
    , valueEntries (*this)
    , focus (*this, focusOrder())
    , hostKeys (*this, processor.editorInHostWindow)
{
    setTitle ("Halvern");
    setWantsKeyboardFocus (true);

    // If the artwork does not parse, getDocumentElement() returns null and `background` stays
    // null. The check below and the one in resized() let the panel work without it.
    if (const auto svg = juce::XmlDocument (juce::String::fromUTF8 (BinaryData::bgFull_svg, BinaryData::bgFull_svgSize))
                             .getDocumentElement())
        background = juce::Drawable::createFromSVG (*svg);
    if (background != nullptr)
    {
        background->setAccessible (false);
        // Added before the table's rows, so the artwork lies beneath every control.
        addBuffered (*background);
    }

    // The order of adding is the stacking order: the table's.
    for (int i = 0; i < PanelTable::count; ++i)
    {
        const auto& row = PanelTable::controls[i];
        auto& control = *children[(size_t) i];
        configure (row, control);
        // A buffered child is drawn through an image the size of its own bounds. The drive row
        // alone asks to paint past its edge, so it is added without that cache.
        if (row.unclipped)
        {
            control.setPaintingIsUnclipped (true);
            addAndMakeVisible (control);
        }
        else
            addBuffered (control);
    }
    // Sets the enabled states now, so the first paint need not wait for the first timer tick.
    applyEnabledSwitches();

    // Added after the rows to lie above them, and hidden at first: PanelFocus shows it once a key
    // is used.
    addChildComponent (focus.mark);

    // Calls resized(), which gives the artwork and the children their bounds, so the artwork has
    // to be loaded by now.
    setSize (baseWidth, baseHeight);
    startTimer (20);
}

template <typename Control>
Control& HalvernEditorComponent::childOf (const char* key) const
{
    // The key's row must have the kind that makes this Control: "drive" is a splitKnob, so only
    // TarnRotaryControlSplit fits. The assertion checks this in debug builds only.
    auto* control = dynamic_cast<Control*> (&child (key));
    jassert (control != nullptr); // the row's kind makes another class
    return *control;
}

juce::Component& HalvernEditorComponent::child (const char* key) const
{
    const auto* row = PanelTable::find (key);
    jassert (row != nullptr);
    // find() returns a pointer into the table, so subtracting the table's start gives the row's
    // index: "boost" is the third row, which gives children[2].
    return *children[(size_t) (row - PanelTable::controls)];
}

// Places each child in the slot of its row's focusOrder, then drops the slots left empty. With 14
// rows and places 0 to 11, the two labels leave slots 12 and 13 null. Stacking order does not
// matter: "style" comes before "link" in the table but has place 9 against 8.
std::vector<juce::Component*> HalvernEditorComponent::focusOrder() const
{
    std::vector<juce::Component*> order ((size_t) PanelTable::count, nullptr);
    for (int i = 0; i < PanelTable::count; ++i)
        if (PanelTable::controls[i].focusOrder >= 0)
            order[(size_t) PanelTable::controls[i].focusOrder] = children[(size_t) i].get();
    order.erase (std::remove (order.begin(), order.end(), nullptr), order.end());
    return order;
}

void HalvernEditorComponent::configure (const PanelTable::Control& row, juce::Component& control)
{
    const auto font = fontOf (row.face);
    // The slider and knob cases use this pointer without a null test. They can because each of
    // those rows names a parameter, and the table's static_assert requires that name to be in
    // ParameterTable.
    const auto* parameter = row.parameterId != nullptr ? ParameterTable::find (row.parameterId) : nullptr;
    if (row.kind != PanelTable::Kind::label)
        describe (control, row);

    // The static_casts below hold because create() chose the class from this same row.kind.
    switch (row.kind)
    {
        case PanelTable::Kind::slider:
        {
            auto& slider = static_cast<TarnSliderControl&> (control);
            configureSlider (slider, font.withHeight (row.fontHeight), parameter->label);
            setKeys (slider, row);
            addEntry (valueEntries, slider);
            break;
        }
        case PanelTable::Kind::knob:
        {
            auto& knob = static_cast<TarnRotaryControl&> (control);
            configureKnob (knob, font, row.fontHeight, parameter->label, row.ring);
            knob.look.bipolar = row.bipolar;
            setKeys (knob, row);
            addEntry (valueEntries, knob);
            break;
        }
        case PanelTable::Kind::splitKnob:
        {
            auto& knob = static_cast<TarnRotaryControlSplit&> (control);
            configureKnob (knob, font, row.fontHeight, parameter->label, row.ring);
            knob.look.side = row.side;
            knob.inverted = false;
            setKeys (knob, row);
            addEntry (valueEntries, knob);
            break;
        }
        case PanelTable::Kind::dot:
            break;
        case PanelTable::Kind::toggle:
        {
            auto& toggle = static_cast<TarnToggleButtonControl&> (control);
            toggle.look.font = font.withHeight (row.fontHeight);
            toggle.setButtonText (row.text);
            break;
        }
        case PanelTable::Kind::choice:
        {
            auto& box = static_cast<TarnComboBoxControl&> (control);
            box.look.font = font.withHeight (row.fontHeight);
            // Item ids start at 1 because a juce::ComboBox uses 0 for "nothing selected".
            int itemId = 1;
            for (const char* text : ParameterTable::slopeTexts)
                box.addItem (text, itemId++);
            const float value =
                audioProcessor.parameterManager.treeState.getRawParameterValue (row.parameterId)->load();
            // The parameter counts from 0 and the item ids from 1, so a value of 2.0 selects id 3.
            // The change notification is posted for later, not sent from inside this call.
            box.setSelectedId ((int) (value + 1.0f), juce::sendNotificationAsync);
            break;
        }
        case PanelTable::Kind::meter:
        {
            auto& meter = static_cast<TarnMeterControl&> (control);
            meter.font = font.withHeight (row.fontHeight);
            meter.litColour = PanelStyle::lightBlue();
            break;
        }
        case PanelTable::Kind::label:
            configureLabel (static_cast<juce::Label&> (control), font.withHeight (row.fontHeight), row.text);
            break;
    }
}

// Members are destroyed in reverse order of declaration, so `hostKeys`, `focus` and `valueEntries`
// go while `children` still exists. PanelFocus relies on this: its destructor removes its key
// listener from each control.
HalvernEditorComponent::~HalvernEditorComponent() = default;

void HalvernEditorComponent::addBuffered (juce::Component& child)
{
    child.setBufferedToImage (true);
    addAndMakeVisible (child);
}

// The artwork is a child and is drawn over this fill, which remains as the backdrop when there is
// no artwork.
void HalvernEditorComponent::paint (juce::Graphics& g)
{
    g.setColour (PanelStyle::lightGrey());
    g.fillRect (0, 0, getWidth(), getHeight());
}

// Only the artwork follows the component's size. The controls take their fixed bounds in base
// units, so enlarging this component would not move or scale them.
void HalvernEditorComponent::resized()
{
    if (background != nullptr)
        background->setBounds (getLocalBounds());
    for (int i = 0; i < PanelTable::count; ++i)
        children[(size_t) i]->setBounds (rectangle (PanelTable::controls[i].bounds));
}

std::unique_ptr<juce::AccessibilityHandler> HalvernEditorComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

void HalvernEditorComponent::applyEnabledSwitches()
{
    for (int i = 0; i < PanelTable::count; ++i)
    {
        const auto& row = PanelTable::controls[i];
        if (row.enabledBy == nullptr)
            continue;
        // The raw value is a float, so on and off are told apart at the midpoint: 1.0 enables the
        // control, 0.0 disables it.
        const bool enabled =
            audioProcessor.parameterManager.treeState.getRawParameterValue (row.enabledBy)->load() > 0.5f;
        auto& control = *children[(size_t) i];
        control.setEnabled (enabled);
        // Only the round knob has its value text dimmed here; a row of another kind with
        // `enabledBy` would just be enabled or disabled.
        if (auto* knob = dynamic_cast<TarnRotaryControl*> (&control))
            knob->look.valueTextAlpha = enabled ? 1.0f : PanelStyle::inactiveTextAlpha;
        // A buffered control keeps showing its cached image until a repaint invalidates it, so a
        // new text strength needs this call to appear.
        control.repaint();
    }
}

// Polling picks up a switch however it was changed, by a click or by the host, at about the next
// 20 ms tick.
void HalvernEditorComponent::timerCallback()
{
    applyEnabledSwitches();
}
