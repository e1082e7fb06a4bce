#pragma once

// A small LV2 host for the tests of the built bundle, on lilv as Ardour,
// Carla, jalv and Audacity use it: the URID map, and an instance whose ports
// are connected the way a host connects them (the control ports at their
// defaults, set with setPort), which records every parameter value the
// plug-in reports on its event output (patch:Set).

#include <juce_core/juce_core.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

namespace Lv2TestHost
{
// The two LV2 structs hold this object's own address, so pass it by reference: a copy's callbacks
// would still work on the original.
struct UridMap
{
    // A URI's URID is its index plus one, so the first gets 1 and 0 stays free for LV2's "no
    // URID". Entries are only appended, which keeps numbers already handed out valid.
    std::vector<std::string> uris;
    LV2_URID_Map map{ this, &UridMap::mapUri };
    LV2_URID_Unmap unmap{ this, &UridMap::unmapUrid };

    LV2_URID operator() (const char* uri) { return mapUri (this, uri); }

    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) i + 1;
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    static const char* unmapUrid (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }
};

// Owns one lilv node and frees it at the end of the scope. A null node is allowed, as lilv returns
// one when a query finds nothing. Copying is ruled out because both copies would free the same
// node.
struct Node
{
    LilvNode* node;
    explicit Node (LilvNode* n)
        : node (n)
    {
    }
    ~Node() { lilv_node_free (node); }
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
};

// Loads the bundle in the folder `bundlePath` into `world`; the plug-in with
// the URI `uri`, or nullptr when the bundle has none.
inline const LilvPlugin* loadPlugin (LilvWorld* world, const juce::String& bundlePath, const char* uri)
{
    // lilv expects a bundle URI to end in a slash, since it resolves the bundle's files relative
    // to it.
    const auto path = juce::File (bundlePath).getFullPathName() + "/";
    Node bundle (lilv_new_file_uri (world, nullptr, path.toRawUTF8()));
    lilv_world_load_bundle (world, bundle.node);
    Node pluginNode (lilv_new_uri (world, uri));
    return lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginNode.node);
}

// One instance with all its ports connected. run() processes a block of
// silence and collects what the plug-in reported into `reported`, keyed by the
// property URI's last part (the parameter ID).
class Instance
{
public:
    Instance (LilvWorld* world, const LilvPlugin* plugin, UridMap& uridMap, double sampleRate,
              const LV2_Feature* const* features, int maxBlock)
        : urids (uridMap)
    {
        instance = lilv_plugin_instantiate (plugin, sampleRate, features);
        // Leaves the object without an instance. Callers must check get() before calling run().
        if (instance == nullptr)
            return;

        Node audioClass (lilv_new_uri (world, LV2_CORE__AudioPort));
        Node atomClass (lilv_new_uri (world, LV2_ATOM__AtomPort));
        Node inputClass (lilv_new_uri (world, LV2_CORE__InputPort));
        Node controlClass (lilv_new_uri (world, LV2_CORE__ControlPort));

        const auto ports = lilv_plugin_get_num_ports (plugin);
        // Both vectors get their final size before any port is connected. The plug-in keeps the
        // addresses of their elements, so a later resize would leave it with dangling pointers.
        controls.resize (ports, 0.0f);
        audio.resize (ports);
        for (uint32_t i = 0; i < ports; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, i);
            const bool input = lilv_port_is_a (plugin, port, inputClass.node);
            if (lilv_port_is_a (plugin, port, audioClass.node))
            {
                // Each audio port has its own buffer of maxBlock zeros, so run() must not be asked
                // for more samples than that.
                audio[i].assign ((size_t) maxBlock, 0.0f);
                if (! input && firstAudioOutput == noPort)
                    firstAudioOutput = i;
                lilv_instance_connect_port (instance, i, audio[i].data());
            }
            else if (lilv_port_is_a (plugin, port, atomClass.node))
            {
                lilv_instance_connect_port (instance, i, input ? eventsIn.data() : eventsOut.data());
            }
            else if (lilv_port_is_a (plugin, port, controlClass.node))
            {
                LilvNode* value = nullptr;
                // Asks only for the default. A control port that declares none starts at 0.
                lilv_port_get_range (plugin, port, &value, nullptr, nullptr);
                controls[i] = value != nullptr ? lilv_node_as_float (value) : 0.0f;
                lilv_node_free (value);
                lilv_instance_connect_port (instance, i, &controls[i]);
            }
        }
        lilv_instance_activate (instance);
    }

    ~Instance()
    {
        if (instance != nullptr)
        {
            // Undoes the activation at the end of the constructor, before the instance is freed.
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    LilvInstance* get() const noexcept { return instance; }

    // A control port's value, as the host holds it, and the host setting it.
    float port (uint32_t index) const { return controls.at (index); }
    void setPort (uint32_t index, float value) { controls.at (index) = value; }

    // The first channel's output of the last block.
    const std::vector<float>& firstOutput() const { return audio[firstAudioOutput]; }

    // A host control set: a patch:Set of the parameter `id` with a value of
    // the given atom type (atom:Float, atom:Int or atom:Bool), sent with the
    // next block.
    void set (const char* id, const char* type, float value)
    {
        pending.push_back ({ juce::String ("urn:tarn-audio:halvern:") + id, type, value });
    }

    void run (int samples)
    {
        // Writes the input events afresh for each block. With nothing queued, the plug-in still
        // receives a valid, empty sequence.
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &urids.map);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (eventsIn.data()),
                                   eventsIn.size() * sizeof (eventsIn[0]));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& change : pending)
        {
            // All changes are placed on the first frame of the block, in the order in which they
            // were queued.
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, urids (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urids (change.property.toRawUTF8()));
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__value));
            if (change.type == LV2_ATOM__Int)
                lv2_atom_forge_int (&forge, (int32_t) change.value);
            else if (change.type == LV2_ATOM__Bool)
                lv2_atom_forge_bool (&forge, change.value != 0.0f);
            else
                lv2_atom_forge_float (&forge, change.value);
            // Each pop closes the innermost open frame, so the object has to be closed before the
            // sequence around it.
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);
        // Each change is sent once; later blocks do not repeat it.
        pending.clear();

        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (eventsOut.data());
        // Tells the plug-in how much room it has: 8192 × 8 = 65536 bytes less the 8-byte atom
        // header, so 65528. The plug-in overwrites this header with its own, so it has to be set
        // again before each block.
        out->atom = { (uint32_t) (eventsOut.size() * sizeof (eventsOut[0]) - sizeof (LV2_Atom)),
                      urids (LV2_ATOM__Chunk) };
        lilv_instance_run (instance, (uint32_t) samples);
        collect (*out);
    }

    // Never cleared between blocks, so it holds the last value reported for each parameter, as a
    // host's display would.
    std::map<juce::String, float> reported;

private:
    void collect (const LV2_Atom_Sequence& sequence)
    {
        // If the type is still the Chunk set by run(), the plug-in wrote no sequence and there is
        // nothing to read.
        if (sequence.atom.type != urids (LV2_ATOM__Sequence))
            return;

        LV2_ATOM_SEQUENCE_FOREACH (&sequence, event)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (event->body.type != urids (LV2_ATOM__Object) || object->body.otype != urids (LV2_PATCH__Set))
                continue;

            // lv2_atom_object_get leaves a pointer untouched when its key is absent, so both must
            // start out null.
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urids (LV2_PATCH__property), &property, urids (LV2_PATCH__value), &value, 0);
            // Only values sent as atom:Float are recorded; a report of another type is skipped.
            if (property == nullptr || value == nullptr || property->type != urids (LV2_ATOM__URID) ||
                value->type != urids (LV2_ATOM__Float))
                continue;

            const juce::String uri (
                UridMap::unmapUrid (&urids, reinterpret_cast<const LV2_Atom_URID*> (property)->body));
            // From urn:tarn-audio:halvern:STYLE_ID this keeps STYLE_ID. If a block reports a
            // parameter twice, the later value stays.
            reported[uri.fromLastOccurrenceOf (":", false, false)] =
                reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
    }

    UridMap& urids;
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    std::vector<std::vector<float>> audio;
    static constexpr size_t noPort = ~size_t{ 0 };
    size_t firstAudioOutput = noPort;
    struct Change
    {
        juce::String property;
        juce::String type;
        float value;
    };
    std::vector<Change> pending;
    // 64-bit elements give the event buffers the 8-byte alignment that LV2 atoms need.
    std::vector<uint64_t> eventsIn = std::vector<uint64_t> (1024);
    std::vector<uint64_t> eventsOut = std::vector<uint64_t> (8192);
};
} // namespace Lv2TestHost
