#pragma once

#include "engine/ParameterTable.h"

#include <cstring>
#include <iterator>

// How each parameter is reached without a mouse: the keyboard steps of its
// control and the one-line help that assistive technology reads out (the
// README's Controls table says the same). Rows follow ParameterTable's order;
// ParameterAccessTest fails for a parameter without a row.
namespace ParameterAccess
{
struct Row
{
    const char* id;
    float step;      // arrow keys, in the parameter's own units
    float fineStep;  // arrow keys with Shift
    float largeStep; // Page Up / Page Down
    const char* help;
};

namespace Id = ParameterIds;

// Steps stay on each parameter's own grid (the table's step): Mix, Drive,
// Tone, Frequency and Position move in whole units, so their fine step is
// that unit too.
inline constexpr Row rows[] = {
    { Id::input, 0.5f, 0.1f, 6.0f, "level into the effect, before the band is taken" },
    { Id::output, 0.5f, 0.1f, 6.0f, "level of the whole output" },
    { Id::boost, 1.0f, 1.0f, 10.0f, "how much of the harmonics is added" },
    { Id::frequency, 1.0f, 1.0f, 10.0f, "top of the bass band, the corner of both band filters" },
    { Id::drive, 1.0f, 1.0f, 10.0f,
      "how hard the band is bent (slew) and how much its negative half-waves are pulled in" },
    { Id::tone, 1.0f, 1.0f, 10.0f, "how far up the harmonics reach" },
    { Id::position, 1.0f, 1.0f, 10.0f, "shifts the harmonics against the dry signal, while Position active is on" },
    { Id::positionActive, 1.0f, 1.0f, 1.0f, "switches the shift on (and 50 ms of latency)" },
    { Id::style, 1.0f, 1.0f, 1.0f, "slope of the band filters" },
    { Id::link, 1.0f, 1.0f, 1.0f, "folds the band to mono before it is distorted" },
    { Id::solo, 1.0f, 1.0f, 1.0f, "mutes the dry signal, to hear the harmonics alone" },
};

static_assert (std::size (rows) == std::size (ParameterTable::parameters),
               "every row of engine/ParameterTable.h needs a row here: its keyboard steps and its one-line help");

// The row of an ID, or nullptr when no parameter has it.
inline const Row* find (const char* id)
{
    for (const auto& r : rows)
        if (std::strcmp (r.id, id) == 0)
            return &r;

    return nullptr;
}
} // namespace ParameterAccess
