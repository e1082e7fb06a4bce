#pragma once

#include "ParameterIds.h"

#include <cstring>
#include <iterator>

// The one table of the plug-in's parameters. Registration is made from it,
// and the tools, benchmarks and tests that need every parameter iterate it.
// tools/parameters.json is written from it for the Python generators
// (ParameterTableTest fails when that file is stale).
//
// Order is registration order: the host's parameter list and the first
// delivery of all parameters to the processor follow it.
//
// IDs, names and the saved-state root tag never change: hosts find saved
// projects, automation lanes and presets by them. New parameters go at the
// end; what each value does to the sound is in ParameterMapping.cpp.
namespace ParameterTable
{
// How a parameter's value turns into text and back (ParameterTexts.h).
enum class TextKind
{
    number, // the plain number, at most six significant digits
    onOff,  // "off" / "on"
    slope   // "6db", "12db", "24db", "48db"
};

struct Parameter
{
    const char* id;
    const char* name;
    const char* label; // unit text shown after the value, with its leading blank
    float start;
    float end;
    float step;
    float defaultValue;
    TextKind text;
};

// The texts of the on/off and slope kinds, in value order: a value shows the
// text of the nearest step (the thresholds lie halfway, at 0.5, 1.5, 2.5),
// and a typed text selects its step, any unknown text the last one
// (processor/ParameterTexts.cpp; the page's value-texts.mjs reads them from
// parameters.json).
inline constexpr const char* onOffTexts[] = { "off", "on" };
inline constexpr const char* slopeTexts[] = { "6db", "12db", "24db", "48db" };

// Type of the saved state's root element and of the parameter tree.
inline constexpr const char* stateTreeType = "Hushdeep_1";

namespace Id = ParameterIds;

inline constexpr Parameter parameters[] = {
    { Id::input, "Input gain", " db", -48.0f, 48.0f, 0.1f, 0.0f, TextKind::number },
    { Id::output, "Output gain", " db", -48.0f, 48.0f, 0.1f, 0.0f, TextKind::number },
    { Id::boost, "Mix", " %", 0.0f, 100.0f, 1.0f, 0.0f, TextKind::number },
    { Id::frequency, "Frequency", " hz", 20.0f, 320.0f, 1.0f, 170.0f, TextKind::number },
    { Id::drive, "Drive", " %", 0.0f, 100.0f, 1.0f, 50.0f, TextKind::number },
    { Id::tone, "Tone", " %", 0.0f, 100.0f, 1.0f, 50.0f, TextKind::number },
    { Id::position, "Position", " ms", -50.0f, 50.0f, 1.0f, 0.0f, TextKind::number },
    { Id::positionActive, "Position active", "", 0.0f, 1.0f, 1.0f, 0.0f, TextKind::onOff },
    { Id::style, "Style", "", 0.0f, 3.0f, 1.0f, 1.0f, TextKind::slope },
    { Id::link, "Link", "", 0.0f, 1.0f, 1.0f, 0.0f, TextKind::onOff },
    { Id::solo, "Solo", "", 0.0f, 1.0f, 1.0f, 0.0f, TextKind::onOff },
};

inline constexpr int count = static_cast<int> (std::size (parameters));

// The row of an ID, or nullptr when no parameter has it.
inline const Parameter* find (const char* id)
{
    for (const auto& p : parameters)
        if (std::strcmp (p.id, id) == 0)
            return &p;

    return nullptr;
}
} // namespace ParameterTable
