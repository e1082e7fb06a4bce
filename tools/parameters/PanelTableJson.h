#pragma once

// The panel's table (editor/PanelTable.h) as the JSON text the browser's
// panel is built from (web/page/ui/layout.mjs reads it as panel.json): what
// the build writes (halvern-parameter-list) and what the committed
// tools/panel.json must hold, byte for byte. Plain C++: the engine-only
// program and the tests use it.

#include "ParameterListJson.h"
#include "editor/PanelTable.h"

#include <cstdio>
#include <string>

namespace PanelTableJson
{
inline const char* kindName (PanelTable::Kind kind)
{
    switch (kind)
    {
        case PanelTable::Kind::slider:
            return "slider";
        case PanelTable::Kind::knob:
            return "knob";
        case PanelTable::Kind::splitKnob:
            return "split";
        case PanelTable::Kind::dot:
            return "dot";
        case PanelTable::Kind::toggle:
            return "toggle";
        case PanelTable::Kind::choice:
            return "choice";
        case PanelTable::Kind::meter:
            return "meter";
        case PanelTable::Kind::label:
            break;
    }
    return "label";
}

inline const char* faceName (PanelTable::Face face)
{
    switch (face)
    {
        case PanelTable::Face::book:
            return "book";
        case PanelTable::Face::large:
            return "large";
        case PanelTable::Face::medium:
            return "medium";
        case PanelTable::Face::small:
            return "small";
        case PanelTable::Face::light:
            break;
    }
    return "light";
}

inline std::string box (const PanelTable::Box& b)
{
    return "[" + std::to_string (b.x) + ", " + std::to_string (b.y) + ", " + std::to_string (b.width) + ", " +
           std::to_string (b.height) + "]";
}

inline std::string field (const char* name, const std::string& value)
{
    return ", \"" + std::string (name) + "\": " + value;
}

// One control's row: what every row has, then what its kind has.
inline std::string row (const PanelTable::Control& c)
{
    using PanelTable::Kind;
    using ParameterListJson::number;
    using ParameterListJson::quoted;

    std::string json = "    { \"key\": " + quoted (c.key) + field ("kind", quoted (kindName (c.kind)));
    if (c.parameterId != nullptr)
        json += field ("id", quoted (c.parameterId));
    json += field ("bounds", box (c.bounds));
    if (c.fontHeight > 0.0f)
        json += field ("font", "[" + quoted (faceName (c.face)) + ", " + number (c.fontHeight) + "]");
    if (c.kind != Kind::label)
    {
        const auto* parameter = c.parameterId != nullptr ? ParameterTable::find (c.parameterId) : nullptr;
        json += field ("focus", std::to_string (c.focusOrder));
        json += field ("name", quoted (parameter != nullptr ? parameter->name : c.title));
        json += field ("help", quoted (c.help));
    }
    if (c.parameterId != nullptr)
        json += field ("keys", "{ \"step\": " + number (c.keys.step) + ", \"fine\": " + number (c.keys.fineStep) +
                                   ", \"large\": " + number (c.keys.largeStep) + " }");
    if (c.kind == Kind::slider || c.kind == Kind::knob || c.kind == Kind::splitKnob)
        json += field ("entry", box (c.entry));
    if (c.kind == Kind::knob || c.kind == Kind::splitKnob)
        json += field ("ring", std::to_string (c.ring));
    if (c.kind == Kind::splitKnob)
        json += field ("side", std::to_string (c.side));
    if (c.bipolar)
        json += field ("bipolar", "true");
    if (c.unclipped)
        json += field ("unclipped", "true");
    if (c.enabledBy != nullptr)
        json += field ("enabledBy", quoted (c.enabledBy));
    if (c.text[0] != '\0')
        json += field ("text", quoted (c.text));
    if (c.kind == Kind::choice)
    {
        std::string items;
        for (const char* text : ParameterTable::slopeTexts)
            items += (items.empty() ? "" : ", ") + quoted (text);
        json += field ("items", "[" + items + "]");
    }
    return json + " }";
}

// The same in both copies, so that they compare byte for byte.
inline constexpr const char* comment =
    "Written from editor/PanelTable.h (the build: halvern-parameter-list; tools/: "
    "PanelTable.JsonCopyIsCurrent with HALVERN_WRITE_PARAMETER_LIST=1); do not edit. "
    "Rows in stacking order; focus is the keyboard's order; bounds in base units; "
    "a slider's entry y is from its thumb's centre.";

inline std::string text()
{
    using ParameterListJson::number;
    using S = PanelSizes;

    std::string json = "{\n  \"comment\": \"" + std::string (comment) + "\",\n";
    json += "  \"width\": " + std::to_string (PanelTable::baseWidth) +
            ",\n  \"height\": " + std::to_string (PanelTable::baseHeight) + ",\n";
    json += "  \"focusMarkMargin\": " + std::to_string (S::focusMarkMargin) + ",\n";
    json += "  \"inactiveTextAlpha\": " + number (S::inactiveTextAlpha) + ",\n";
    json += "  \"slider\": { \"thumbSize\": " + std::to_string (S::sliderThumbSize) +
            ", \"lineThickness\": " + std::to_string (S::sliderLineThickness) + " },\n";
    json += "  \"palette\": {";
    bool first = true;
    for (const auto& colour : S::palette)
    {
        char hex[8];
        std::snprintf (hex, sizeof (hex), "#%06x", colour.argb & 0xFFFFFFu);
        json += std::string (first ? " " : ", ") + ParameterListJson::quoted (colour.name) + ": \"" + hex + "\"";
        first = false;
    }
    json += " },\n";
    json += "  \"controls\": [\n";
    for (int i = 0; i < PanelTable::count; ++i)
        json += row (PanelTable::controls[i]) + (i + 1 < PanelTable::count ? ",\n" : "\n");
    return json + "  ]\n}\n";
}
} // namespace PanelTableJson
