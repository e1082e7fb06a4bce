#pragma once

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <string>

// The check of a state an LV2 host restores, before the framework reads it.
// The framework decodes its StateString with its own base64 reader, which
// allocates whatever size the string's prefix claims (a negative one aborts
// the host), and hands the bytes to the plug-in; so the string is decoded and
// checked with StateGate first, and given to the framework only when it
// passes. A refused state changes nothing and the host is answered
// LV2_STATE_ERR_UNKNOWN (Lv2ControlPorts::Instance::restore).
namespace Lv2StateGate
{
// The URIDs of the framework's state property and its type, mapped once when
// an instance is made.
struct Urids
{
    LV2_URID state = 0, atomString = 0;
};

Urids mapUrids (const LV2_URID_Map& map);

// Why the state that `retrieve` gives may not be restored; empty when it may
// (also when it has no framework state property: the framework then reads
// nothing).
std::string problemWithState (const Urids& urids, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);
} // namespace Lv2StateGate
