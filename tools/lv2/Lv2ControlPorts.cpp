/*
 * Turns control port values into patch:Set events for the framework and reads the framework's own
 * reports back. In each block, changed ports are forged into a sequence, the framework runs on it,
 * and its event output is then scanned for parameter values. The arrays `applied`, `seen` and
 * `reapply` decide which ports are sent, and a restore rewrites the first and last of them so that
 * the next block respects the restored state. The atomics in `known` carry the outcome to readers
 * on another thread.
 */
#include "Lv2ControlPorts.h"

#include "Lv2Options.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <cmath>
#include <cstring>
#include <string>

// The framework's entry point, renamed when its LV2 wrapper is compiled (see
// CMakeLists.txt).
extern "C" const LV2_Descriptor* halvern_framework_lv2_descriptor (uint32_t index);

namespace Lv2ControlPorts
{
namespace
{
// Room for the ports' patch:Set messages and a host's event input of the
// size the bundle asks for (rsz:minimumSize) many times over.
constexpr size_t eventsInWords = 16384;
// Counted in 64-bit words, which keeps the atoms 8-byte aligned: 4096 words are 32768 bytes.
constexpr size_t eventsOutWords = 4096;

// Gives the first map feature that carries data, or null; a null feature list counts as an empty
// one.
const LV2_URID_Map* findMap (const LV2_Feature* const* features)
{
    for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
        if ((*f)->URI != nullptr && std::strcmp ((*f)->URI, LV2_URID__map) == 0 && (*f)->data != nullptr)
            return static_cast<const LV2_URID_Map*> ((*f)->data);

    return nullptr;
}

// Compares bits, not numbers: 0.0 and -0.0 differ here, so a port going from one to the other is
// sent.
bool sameValue (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

// URIDs are positions plus one, because LV2 reserves 0 for "no URID". The first URI gets 1, the
// second 2, and asking for the first again gives 1. Nothing is removed, so an id stays valid as
// long as the map does.
LV2_URID FallbackUridMap::mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    auto& uris = static_cast<FallbackUridMap*> (handle)->uris;
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) i + 1;

    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

const LV2_Descriptor& Instance::frameworkDescriptor()
{
    return *halvern_framework_lv2_descriptor (0);
}

Instance::Instance (double sampleRate, const char* bundlePath, const LV2_Feature* const* hostFeatures)
    : eventsIn (eventsInWords)
    , eventsOut (eventsOutWords)
{
    const auto* hostMap = findMap (hostFeatures);
    // The struct is copied, but its handle still points at the host's map or at this instance's
    // `fallbackMap`; the latter is one reason the instance must not be copied or moved.
    map = hostMap != nullptr ? *hostMap : fallbackMap.map;

    const auto urid = [this] (const char* uri) { return map.map (map.handle, uri); };
    atomSequence = urid (LV2_ATOM__Sequence);
    atomChunk = urid (LV2_ATOM__Chunk);
    atomFloat = urid (LV2_ATOM__Float);
    atomObject = urid (LV2_ATOM__Object);
    atomUrid = urid (LV2_ATOM__URID);
    patchSet = urid (LV2_PATCH__Set);
    patchProperty = urid (LV2_PATCH__property);
    patchValue = urid (LV2_PATCH__value);
    // The forge maps its URIs here, once: never on the audio thread.
    lv2_atom_forge_init (&eventsForge, &map);
    stateUrids = Lv2StateGate::mapUrids (map);

    const auto& descriptor = frameworkDescriptor();
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const auto& p = ParameterTable::parameters[i];
        // The property's URI is the plug-in's URI, a colon and the parameter's id. The same URID
        // is sent in patch:Set and matched in the framework's reports, so both directions depend
        // on this form.
        parameterUrids[i] = urid ((std::string (descriptor.URI) + ":" + p.id).c_str());
        // Starting from the defaults means the first block sends just the ports that differ from
        // them.
        applied[i] = p.defaultValue;
        seen[i] = p.defaultValue;
        known[i].processor.store (p.defaultValue);
        known[i].port.store (p.defaultValue);
    }

    // The framework reads the features only here and keeps none of them.
    const Lv2Options::AdaptedFeatures adapted (hostFeatures, &fallbackMap.map);
    framework = descriptor.instantiate (&descriptor, sampleRate, bundlePath, adapted.get());
    if (framework != nullptr)
    {
        // Gives the framework valid event buffers from the start; run() and applyChangedPorts()
        // choose the buffers again for each block.
        descriptor.connect_port (framework, eventInputPort, eventsIn.data());
        descriptor.connect_port (framework, eventOutputPort, eventsOut.data());
    }
}

Instance::~Instance()
{
    // Null when the framework refused to instantiate, and then there is nothing to clean up.
    if (framework != nullptr)
        frameworkDescriptor().cleanup (framework);
}

void Instance::connect (uint32_t port, void* data)
{
    // Control and event pointers are kept here, as the framework knows nothing of the former and
    // gets the latter per block. Port firstControlPort + 2 lands in ports[2]. Other ports go
    // straight to the framework.
    if (port >= firstControlPort && port < firstControlPort + (uint32_t) count)
        ports[port - firstControlPort] = static_cast<const float*> (data);
    else if (port == eventInputPort)
        hostEventsIn = static_cast<const LV2_Atom_Sequence*> (data);
    else if (port == eventOutputPort)
        hostEventsOut = static_cast<LV2_Atom_Sequence*> (data);
    else
        frameworkDescriptor().connect_port (framework, port, data);
}

void Instance::activate()
{
    if (const auto fn = frameworkDescriptor().activate)
        fn (framework);
}

void Instance::deactivate()
{
    if (const auto fn = frameworkDescriptor().deactivate)
        fn (framework);
}

void Instance::run (uint32_t samples)
{
    const auto& descriptor = frameworkDescriptor();
    // Must come before the framework runs, since it also connects the event input for this block.
    applyChangedPorts();

    auto* out = hostEventsOut;
    if (out == nullptr)
    {
        out = reinterpret_cast<LV2_Atom_Sequence*> (eventsOut.data());
        // An LV2 event output holds its capacity and the type Chunk before a run: 32768 bytes less
        // the 8-byte atom header gives 32760. It is set for each block because the framework
        // writes its own size and type over it.
        out->atom = { (uint32_t) (eventsOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom)), atomChunk };
    }
    descriptor.connect_port (framework, eventOutputPort, out);
    descriptor.run (framework, samples);
    collectReports (*out);
}

// Chooses this block's event input: the host's buffer untouched, or `eventsIn` with the ports'
// changes first. With neither changes nor host events, the framework gets an empty sequence.
void Instance::applyChangedPorts()
{
    auto* in = reinterpret_cast<LV2_Atom_Sequence*> (eventsIn.data());
    auto& forge = eventsForge;
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (eventsIn.data()),
                               eventsIn.size() * sizeof (uint64_t));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    auto changed = false;
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        if (ports[i] == nullptr)
            continue;

        const auto value = *ports[i];
        // NaN and infinities are ignored, and the port's last finite value stays in force.
        if (! std::isfinite (value))
            continue;

        known[i].port.store (value);
        // Recorded even when nothing is sent, because restore() compares with it to tell whether
        // the host has moved the port since this block.
        seen[i] = value;
        if (sameValue (value, applied[i]) && ! reapply[i])
            continue;

        applied[i] = value;
        // The flag forces one send and is then spent; left set, the port would be sent in every
        // block and override the processor's own changes.
        reapply[i] = false;
        known[i].processor.store (value);
        changed = true;
        // Events in a sequence must be in time order, and no host event comes before frame 0.
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, patchSet);
        lv2_atom_forge_key (&forge, patchProperty);
        lv2_atom_forge_urid (&forge, parameterUrids[i]);
        lv2_atom_forge_key (&forge, patchValue);
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }

    const auto* host = hostEventsIn;
    // An empty sequence still has its body header, so just a larger size means that there are
    // events.
    const auto hostHasEvents =
        host != nullptr && host->atom.type == atomSequence && host->atom.size > sizeof (LV2_Atom_Sequence_Body);
    if (! changed && hostHasEvents)
    {
        // Nothing to add: the host's events as they are.
        frameworkDescriptor().connect_port (framework, eventInputPort, const_cast<LV2_Atom_Sequence*> (host));
        return;
    }

    if (hostHasEvents)
    {
        // After the ports' changes at frame 0, the host's events in their
        // order, as many whole events as the buffer holds.
        LV2_ATOM_SEQUENCE_FOREACH (host, event)
        {
            const auto bodySize = (uint32_t) sizeof (LV2_Atom) + event->body.size;
            // Counts the 8-byte time stamp and the padding to 8 bytes. An event with a 3-byte body
            // has 11 bytes with its atom header, padded to 16, and so needs 24. Stopping at the
            // first that doesn't fit keeps the forwarded events an unbroken run from the start.
            if (forge.offset + sizeof (int64_t) + lv2_atom_pad_size (bodySize) > forge.size)
                break;
            lv2_atom_forge_frame_time (&forge, event->time.frames);
            lv2_atom_forge_write (&forge, &event->body, bodySize);
        }
    }
    // The forge adds each write to the size of the frames still open, so the sequence is closed
    // after its last event.
    lv2_atom_forge_pop (&forge, &sequence);
    in->atom.type = atomSequence;
    frameworkDescriptor().connect_port (framework, eventInputPort, in);
}

void Instance::collectReports (const LV2_Atom_Sequence& events)
{
    // A buffer the framework left as a Chunk holds no events to walk.
    if (events.atom.type != atomSequence)
        return;

    LV2_ATOM_SEQUENCE_FOREACH (&events, event)
    {
        if (event->body.type != atomObject)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);
        // Both types are checked before the casts below read the bodies as a URID and a float.
        if (property == nullptr || value == nullptr || property->type != atomUrid || value->type != atomFloat)
            continue;

        const auto urid = reinterpret_cast<const LV2_Atom_URID*> (property)->body;
        for (size_t i = 0; i < (size_t) count; ++i)
        {
            if (parameterUrids[i] != urid)
                continue;
            // The value is stored before the count grows, so a reader that sees the new count also
            // finds this value or a later one. `applied` is left alone: an unmoved port must not
            // undo what the processor reported.
            known[i].processor.store (reinterpret_cast<const LV2_Atom_Float*> (value)->body);
            known[i].reports.fetch_add (1);
        }
    }
}

// The framework alone writes the state; port values are not added to it.
LV2_State_Status Instance::store (LV2_State_Store_Function storeFn, LV2_State_Handle handle, uint32_t flags,
                                  const LV2_Feature* const* features)
{
    const auto* state =
        static_cast<const LV2_State_Interface*> (frameworkDescriptor().extension_data (LV2_STATE__interface));
    return state->save (framework, storeFn, handle, flags, features);
}

LV2_State_Status Instance::restore (LV2_State_Retrieve_Function retrieveFn, LV2_State_Handle handle, uint32_t flags,
                                    const LV2_Feature* const* features)
{
    // Every byte of the state is checked before the framework reads any:
    // a refused state changes nothing, the ports' bookkeeping included.
    if (! Lv2StateGate::problemWithState (stateUrids, retrieveFn, handle).empty())
        return LV2_STATE_ERR_UNKNOWN;

    const auto* state =
        static_cast<const LV2_State_Interface*> (frameworkDescriptor().extension_data (LV2_STATE__interface));
    const auto status = state->restore (framework, retrieveFn, handle, flags, features);

    // The restored state wins over a port the host left as it was at the
    // last block (or, before the first, at its default); a port the host has
    // set since then is the host's newer word and is applied at the next
    // block (Audacity restores a preset's state before the settings it holds
    // in the ports).
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        if (ports[i] == nullptr || ! std::isfinite (*ports[i]))
            continue;
        // Say the last block saw 0.5 and the state holds 0.8. A port still at 0.5 is marked as
        // applied with no resend, so 0.8 stays. A port moved to 0.7 since then gets `reapply`,
        // without which the next block would find 0.7 equal to `applied` and skip it.
        applied[i] = *ports[i];
        reapply[i] = ! sameValue (*ports[i], seen[i]);
    }

    return status;
}
} // namespace Lv2ControlPorts
