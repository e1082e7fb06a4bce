#pragma once

#include "controls/PanelSizes.h"
#include "engine/ParameterTable.h"

#include <cstring>
#include <iterator>

// The one table of the main panel: one row per child the panel lays over its
// artwork. HalvernEditorComponent creates, configures, places, orders,
// describes and wires its children from it; the build writes it as JSON
// (tools/parameters/PanelTableJson.h, the committed tools/panel.json) for the
// browser's panel, which is built from that JSON alone.
//
// Plain C++ without JUCE, so the engine-only program that writes the JSON
// reads it as the editor compiles it. Rows are in stacking order (later rows
// lie on top); the keyboard's order is `focusOrder`. Bounds are in the
// panel's base units (420 × 436, one unit a pixel at the scale of 1).
namespace PanelTable
{
inline constexpr int baseWidth = 420;
inline constexpr int baseHeight = 436;

enum class Kind
{
    slider,    // TarnSliderControl: the vertical gain sliders
    knob,      // TarnRotaryControl: a round knob
    splitKnob, // TarnRotaryControlSplit: one half of the shared drive/tone ring
    dot,       // TarnToggleDotControl: the position switch's dot
    toggle,    // TarnToggleButtonControl: a switch with a text
    choice,    // TarnComboBoxControl: a choice box, its items the parameter's slope texts
    meter,     // TarnMeterControl: the harmonics meter (no parameter)
    label      // juce::Label: a printed text that takes no clicks and is not read out
};

// The panel's typefaces (resources/*.ttf, compiled in as BinaryData).
enum class Face
{
    book,
    large,
    light,
    medium,
    small
};

struct Box
{
    int x, y, width, height;
};

// The keyboard steps, in the parameter's own units: arrows (with Shift the
// fine step), Page Up / Page Down the large step. Steps stay on each
// parameter's grid (the table's step), so the whole-unit parameters' fine
// step is that unit too. The switches and the choice box move by one.
struct Keys
{
    float step, fineStep, largeStep;
};

struct Control
{
    const char* key = "";              // the control's name in the page and the tests ("boost")
    Kind kind = Kind::label;           //
    const char* parameterId = nullptr; // the parameter it moves; nullptr for the meter and labels
    Box bounds{};                      // in the panel at the scale of 1
    Face face = Face::light;           // the font of its value text, or its own text
    float fontHeight = 0.0f;           //
    int focusOrder = -1;               // its place in the keyboard's reading order; -1 not reached
    const char* title = nullptr;       // the name read out when no parameter gives one (the meter)
    const char* help = "";             // the one-line help that assistive technology reads
    Keys keys{ 1.0f, 1.0f, 1.0f };     //
    Box entry{};                       // the typed value entry in the control's own units (knobs,
                                       // sliders); a slider's `y` is from its thumb's centre
    int ring = 0;                      // knobs: ring thickness (diameter minus disc diameter)
    int side = 0;                      // split knobs: 0 the left half, 1 the right
    bool bipolar = false;              // knobs: the value arc starts at the top
    bool unclipped = false;            // painted straight onto the panel, not cached in its own bounds
    const char* text = "";             // toggles and labels: the text drawn on it
    const char* enabledBy = nullptr;   // enabled, and its value at full strength, only while this
                                       // parameter is on

    constexpr Control font (Face f, float height) const
    {
        auto c = *this;
        c.face = f;
        c.fontHeight = height;
        return c;
    }
    constexpr Control focus (int order, const char* helpText) const
    {
        auto c = *this;
        c.focusOrder = order;
        c.help = helpText;
        return c;
    }
    constexpr Control steps (float step, float fineStep, float largeStep) const
    {
        auto c = *this;
        c.keys = { step, fineStep, largeStep };
        return c;
    }
    constexpr Control valueEntry (Box box) const
    {
        auto c = *this;
        c.entry = box;
        return c;
    }
    constexpr Control knobLook (int ringThickness, int halfSide = 0, bool isBipolar = false) const
    {
        auto c = *this;
        c.ring = ringThickness;
        c.side = halfSide;
        c.bipolar = isBipolar;
        return c;
    }
    constexpr Control withText (const char* t) const
    {
        auto c = *this;
        c.text = t;
        return c;
    }
    constexpr Control named (const char* t) const
    {
        auto c = *this;
        c.title = t;
        return c;
    }
    constexpr Control paintedUnclipped() const
    {
        auto c = *this;
        c.unclipped = true;
        return c;
    }
    constexpr Control enabledWhileOn (const char* id) const
    {
        auto c = *this;
        c.enabledBy = id;
        return c;
    }
};

constexpr Control row (Kind kind, const char* key, const char* parameterId, Box bounds)
{
    Control c;
    c.kind = kind;
    c.key = key;
    c.parameterId = parameterId;
    c.bounds = bounds;
    return c;
}

namespace Id = ParameterIds;
using S = PanelSizes;

// The three switches share the row under the knobs in thirds.
inline constexpr int third = baseWidth / 3;

inline constexpr Control controls[] = {
    row (Kind::slider, "input", Id::input, { 18, 66, 41, 227 })
        .font (Face::book, S::sliderFontHeight)
        .focus (0, "level into the effect, before the band is taken")
        .steps (0.5f, 0.1f, 6.0f)
        .valueEntry ({ 4, -8, 33, 16 }),
    row (Kind::slider, "output", Id::output, { 363, 67, 41, 227 })
        .font (Face::book, S::sliderFontHeight)
        .focus (2, "level of the whole output")
        .steps (0.5f, 0.1f, 6.0f)
        .valueEntry ({ 4, -8, 33, 16 }),
    row (Kind::knob, "boost", Id::boost, { 160, 59, 100, 100 })
        .font (Face::large, S::boostFontHeight)
        .knobLook (S::boostRingThickness)
        .focus (1, "how much of the harmonics is added")
        .steps (1.0f, 1.0f, 10.0f)
        .valueEntry ({ 19, 38, 64, 25 }),
    row (Kind::knob, "frequency", Id::frequency, { 75, 153, 94, 94 })
        .font (Face::medium, S::frequencyFontHeight)
        .knobLook (S::frequencyRingThickness)
        .focus (3, "top of the bass band, the corner of both band filters")
        .steps (1.0f, 1.0f, 10.0f)
        .valueEntry ({ 18, 37, 60, 21 }),
    // Its disc runs on under the tone half, which a cached image of its own
    // bounds would cut off.
    row (Kind::splitKnob, "drive", Id::drive, { 248, 153, 47, 94 })
        .font (Face::small, S::smallKnobFontHeight)
        .knobLook (S::splitRingThickness, 0)
        .paintedUnclipped()
        .focus (4, "how hard the band is bent (slew) and how much its negative half-waves are pulled in")
        .steps (1.0f, 1.0f, 10.0f)
        .valueEntry ({ 15, 38, 29, 20 }),
    row (Kind::splitKnob, "tone", Id::tone, { 295, 153, 47, 94 })
        .font (Face::small, S::smallKnobFontHeight)
        .knobLook (S::splitRingThickness, 1)
        .focus (5, "how far up the harmonics reach")
        .steps (1.0f, 1.0f, 10.0f)
        .valueEntry ({ 2, 38, 33, 20 }),
    row (Kind::knob, "position", Id::position, { 176, 244, 68, 68 })
        .font (Face::small, S::smallKnobFontHeight)
        .knobLook (S::positionRingThickness, 0, true)
        .enabledWhileOn (Id::positionActive)
        .focus (6, "shifts the harmonics against the dry signal, while Position active is on")
        .steps (1.0f, 1.0f, 10.0f)
        .valueEntry ({ 14, 25, 43, 20 }),
    row (Kind::dot, "positionActive", Id::positionActive, { 180, 307, 60, 14 })
        .focus (7, "switches the shift on (and 50 ms of latency)"),
    row (Kind::choice, "style", Id::style, { third + 1, 329, third - 2, 43 })
        .font (Face::light, S::switchFontHeight)
        .focus (9, "slope of the band filters"),
    row (Kind::toggle, "link", Id::link, { 0, 329, third, 43 })
        .font (Face::light, S::switchFontHeight)
        .withText ("link")
        .focus (8, "folds the band to mono before it is distorted"),
    row (Kind::toggle, "solo", Id::solo, { baseWidth - third, 329, third, 43 })
        .font (Face::light, S::switchFontHeight)
        .withText ("solo")
        .focus (10, "mutes the dry signal, to hear the harmonics alone"),
    row (Kind::meter, "meter", nullptr, { 0, baseHeight - 64, baseWidth, 64 })
        .font (Face::book, S::meterFontHeight)
        .named ("Harmonics level")
        .focus (11, "level of the added harmonics; press to clear the peaks"),
    // The two labels over the drive/tone ring, above both halves.
    row (Kind::label, "percent", nullptr, { 248, 192, 94, 55 }).font (Face::light, S::labelFontHeight).withText ("%"),
    row (Kind::label, "separator", nullptr, { 248, 153, 94, 94 }).font (Face::light, S::labelFontHeight).withText ("|"),
};

inline constexpr int count = static_cast<int> (std::size (controls));

// The row of a key, or nullptr.
inline const Control* find (const char* key)
{
    for (const auto& c : controls)
        if (std::strcmp (c.key, key) == 0)
            return &c;

    return nullptr;
}

// The row moving a parameter, or nullptr.
inline const Control* forParameter (const char* id)
{
    for (const auto& c : controls)
        if (c.parameterId != nullptr && std::strcmp (c.parameterId, id) == 0)
            return &c;

    return nullptr;
}

namespace Check
{
constexpr bool same (const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
        ++a, ++b;
    return *a == *b;
}

constexpr int controlsOf (const char* id)
{
    int n = 0;
    for (const auto& c : controls)
        if (c.parameterId != nullptr && same (c.parameterId, id))
            ++n;
    return n;
}

constexpr bool everyParameterHasOneControl()
{
    for (const auto& p : ParameterTable::parameters)
        if (controlsOf (p.id) != 1)
            return false;
    for (const auto& c : controls)
    {
        bool known = c.parameterId == nullptr;
        for (const auto& p : ParameterTable::parameters)
            known = known || same (p.id, c.parameterId);
        if (! known)
            return false;
    }
    return true;
}

// Every reachable row has one place in the order 0, 1, 2, ...; the meter
// and every parameter's control are reachable, the labels not.
constexpr bool focusOrderIsComplete()
{
    int reachable = 0;
    for (const auto& c : controls)
    {
        if ((c.focusOrder >= 0) != (c.kind != Kind::label))
            return false;
        if (c.focusOrder >= 0)
            ++reachable;
    }
    for (int place = 0; place < reachable; ++place)
    {
        int seen = 0;
        for (const auto& c : controls)
            seen += c.focusOrder == place ? 1 : 0;
        if (seen != 1)
            return false;
    }
    return true;
}
} // namespace Check

static_assert (Check::everyParameterHasOneControl(),
               "every row of engine/ParameterTable.h needs exactly one row in editor/PanelTable.h's controls "
               "(kind, bounds, font, focus place, help, keys, value entry), and each control's parameter a row there");
static_assert (Check::focusOrderIsComplete(),
               "editor/PanelTable.h: give every control and the meter one place in the keyboard's order "
               "(focus (0, ...), focus (1, ...), ... without gaps), and the labels none");
} // namespace PanelTable
