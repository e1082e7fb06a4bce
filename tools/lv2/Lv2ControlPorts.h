#pragma once

#include "engine/ParameterTable.h"
#include "Lv2StateGate.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The plug-in's instance as hosts see it: the framework's instance, which
// takes its parameters only as patch:Set messages on its event input, with one
// control input port per parameter in front of it (the bundle's dsp.ttl, made
// by tools/lv2/finish-bundle.py, describes them).
//
// How the ports, the framework's patch: messages and the state live together:
// - A port's value reaches the processor only when it differs from the value
//   last applied or acknowledged for that port: it becomes a patch:Set at the
//   block's start, the framework's own path of a host's parameter change.
//   Before the first block a port counts as holding the parameter's default,
//   which the fresh processor has.
// - A restored state wins over every port the host has not set since the
//   last block (before the first block: every port at its default). A
//   session of a build without these ports (the ports at their defaults)
//   therefore keeps its restored values, and an old preset without port
//   values applies whole; a host that sets the ports after the restore
//   (lilv's presets and sessions carry port values too) applies values equal
//   to the state's; one that set them before it (Audacity, which restores
//   the last preset's state and then runs with its own settings in the
//   ports) gets its ports' values.
// - What the processor changes by itself (its editor, a restored state) the
//   framework reports as patch:Set on its event output; those values are kept
//   here for the plug-in's LV2 UI (Lv2UiEntry.cpp), which writes them to the
//   host as port writes, so the host's controls follow.
namespace Lv2ControlPorts
{
inline constexpr uint32_t firstControlPort = HALVERN_LV2_FIRST_CONTROL_PORT;
// The framework's event ports come right after the audio ports, and five
// ports (events in and out, latency, free-wheeling, enabled) end its list.
inline constexpr uint32_t eventInputPort = firstControlPort - 5;
inline constexpr uint32_t eventOutputPort = firstControlPort - 4;
inline constexpr int count = ParameterTable::count;

// A URID map for hosts that instantiate without one (lv2apply). It is used
// while the instance is made, on the host's thread.
class FallbackUridMap
{
public:
    LV2_URID_Map map{ this, &FallbackUridMap::mapUri };

private:
    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri);
    std::vector<std::string> uris;
};

class Instance
{
public:
    Instance (double sampleRate, const char* bundlePath, const LV2_Feature* const* hostFeatures);
    ~Instance();

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool isValid() const noexcept { return framework != nullptr; }
    LV2_Handle frameworkHandle() const noexcept { return framework; }

    void connect (uint32_t port, void* data);
    void activate();
    void run (uint32_t samples);
    void deactivate();

    LV2_State_Status store (LV2_State_Store_Function, LV2_State_Handle, uint32_t, const LV2_Feature* const*);
    LV2_State_Status restore (LV2_State_Retrieve_Function, LV2_State_Handle, uint32_t, const LV2_Feature* const*);

    // For the UI, on its thread: the processor's value of parameter `i` as
    // this side last knew it, the port's value at the last block, and a count
    // that grows with every value the processor reported by itself.
    float processorValue (int i) const noexcept { return known[(size_t) i].processor.load(); }
    float portValue (int i) const noexcept { return known[(size_t) i].port.load(); }
    uint32_t reportCount (int i) const noexcept { return known[(size_t) i].reports.load(); }

    static const LV2_Descriptor& frameworkDescriptor();

private:
    void applyChangedPorts();
    void collectReports (const LV2_Atom_Sequence& events);

    FallbackUridMap fallbackMap;
    LV2_URID_Map map{};
    LV2_Handle framework = nullptr;

    std::array<const float*, (size_t) count> ports{};
    std::array<float, (size_t) count> applied{};
    std::array<float, (size_t) count> seen{};
    std::array<bool, (size_t) count> reapply{};
    std::array<LV2_URID, (size_t) count> parameterUrids{};

    struct Known
    {
        std::atomic<float> processor{ 0.0f };
        std::atomic<float> port{ 0.0f };
        std::atomic<uint32_t> reports{ 0 };
    };
    std::array<Known, (size_t) count> known;

    const LV2_Atom_Sequence* hostEventsIn = nullptr;
    LV2_Atom_Sequence* hostEventsOut = nullptr;
    // The framework's event input when ports changed (their patch:Set, then
    // the host's events) or the host connected none; its event output when
    // the host connected none.
    std::vector<uint64_t> eventsIn;
    std::vector<uint64_t> eventsOut;
    LV2_Atom_Forge eventsForge{};

    Lv2StateGate::Urids stateUrids;

    LV2_URID atomSequence = 0, atomChunk = 0, atomFloat = 0, atomObject = 0, atomUrid = 0, patchSet = 0,
             patchProperty = 0, patchValue = 0;
};
} // namespace Lv2ControlPorts
