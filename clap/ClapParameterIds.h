#pragma once

#include "engine/ParameterIds.h"
#include "engine/ParameterTable.h"

#include <clap/id.h>

#include <cstring>
#include <iterator>

// The CLAP ids of the parameters. They never change: a CLAP host keeps
// automation and modulation under them. Written out, not derived from the
// table's order, so that a reordered table cannot move them; a parameter
// added to the table needs its row here (the static_assert says so).
namespace ClapParameterIds
{
struct Row
{
    const char* parameterId;
    clap_id clapId;
};

inline constexpr Row rows[] = {
    { ParameterIds::input, 1 },     { ParameterIds::output, 2 },         { ParameterIds::boost, 3 },
    { ParameterIds::frequency, 4 }, { ParameterIds::drive, 5 },          { ParameterIds::tone, 6 },
    { ParameterIds::position, 7 },  { ParameterIds::positionActive, 8 }, { ParameterIds::style, 9 },
    { ParameterIds::link, 10 },     { ParameterIds::solo, 11 },
};

static_assert (std::size (rows) == ParameterTable::count,
               "a parameter was added to engine/ParameterTable.h: give it a new, never used CLAP id in "
               "clap/ClapParameterIds.h");

// The host's bypass switch (CLAP_PARAM_IS_BYPASS), outside the saved state
// as the VST3 build's bypass is.
inline constexpr clap_id bypass = 1000;

// The parameters the host sees: the table's, in its order, then bypass.
inline constexpr int count = ParameterTable::count + 1;
inline constexpr int bypassIndex = ParameterTable::count;

// The index (table order, bypass last) of a CLAP id, or -1.
inline int indexOf (clap_id id) noexcept
{
    if (id == bypass)
        return bypassIndex;
    for (int i = 0; i < ParameterTable::count; ++i)
        if (std::strcmp (rows[i].parameterId, ParameterTable::parameters[i].id) == 0 && rows[i].clapId == id)
            return i;
    return -1;
}

inline clap_id idOf (int index) noexcept
{
    return index == bypassIndex ? bypass : rows[index].clapId;
}
} // namespace ClapParameterIds
