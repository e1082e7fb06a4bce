// Restores one crafted state through a real host layer, in a process of its
// own so that a crash or a hang is seen from outside:
//   halvern-state-probe vst3 BUNDLE FILE   FILE: a component state, given to
//                                          the component's setState through
//                                          JUCE's VST3 host layer
//   halvern-state-probe lv2 BUNDLE FILE    FILE: the text of a StateString,
//                                          restored through the plug-in's
//                                          state interface, then through lilv
// Prints "result N" (setState's answer, VST3) or "status N" (the state
// interface's restore, LV2), then "unchanged" or "changed" (the plug-in's
// state saved before and after), then "maxrss KB".

#include "PluginHost.h"
#include "host/Lv2TestHost.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The crafted bytes as a host's stream.
class BytesStream final : public Steinberg::IBStream
{
public:
    explicit BytesStream (const juce::MemoryBlock& block)
        : bytes (block)
    {
    }
    // Answers for FUnknown and IBStream and clears the pointer for other ids. A successful query
    // adds a reference, which the caller gives back through release().
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (wanted, Steinberg::FUnknown::iid) ||
            Steinberg::FUnknownPrivate::iidEqual (wanted, Steinberg::IBStream::iid))
        {
            *object = this;
            addRef();
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; } // lives on the stack
    // Copies what is left when n asks for more: with 10 bytes and position 8, n = 4 gives 2 bytes
    // and moves to 10, and the next read gives 0. The end of the data still answers kResultOk, so
    // a reader learns of it from *got. A negative n counts as 0.
    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 n, Steinberg::int32* got) override
    {
        const auto count = (size_t) std::max (0, std::min (n, (Steinberg::int32) (bytes.getSize() - position)));
        std::memcpy (buffer, static_cast<const char*> (bytes.getData()) + position, count);
        position += count;
        if (got != nullptr)
            *got = (Steinberg::int32) count;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override
    {
        // The crafted bytes are input and stay as loaded, so writing is refused.
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        // A mode other than current or end counts from the start. With 10 bytes, end and -4 lead
        // to position 6.
        const auto base = mode == kIBSeekCur   ? (Steinberg::int64) position
                          : mode == kIBSeekEnd ? (Steinberg::int64) bytes.getSize()
                                               : 0;
        // The position just after the last byte is allowed, anything further is refused and leaves
        // position and *result untouched. read() relies on this: its size minus position must not
        // go below zero.
        if (base + pos < 0 || base + pos > (Steinberg::int64) bytes.getSize())
            return Steinberg::kResultFalse;
        position = (size_t) (base + pos);
        if (result != nullptr)
            *result = (Steinberg::int64) position;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        *pos = (Steinberg::int64) position;
        return Steinberg::kResultOk;
    }

private:
    // Starts at 1 for the owner on the stack. Reaching 0 deletes nothing.
    std::atomic<Steinberg::uint32> references{ 1 };
    // A reference, not a copy: the block has to outlive the stream.
    const juce::MemoryBlock& bytes;
    size_t position = 0;
};

// Returns 2 when the plug-in or its component cannot be had, otherwise 0, also when setState
// refuses the state: the answer is in the printed lines.
int probeVst3 (const juce::File& bundle, const juce::MemoryBlock& crafted)
{
    auto loaded = PluginHost::load (bundle, 48000.0, 256);
    if (loaded.instance == nullptr)
    {
        std::printf ("cannot load: %s\n", loaded.error.toRawUTF8());
        return 2;
    }
    auto& plugin = *loaded.instance;
    // Takes the first parameter to 0.3 before the first save, so that a restore which falls back
    // to another value for it can show up as a change.
    plugin.getParameters()[0]->setValueNotifyingHost (0.3f);
    juce::MemoryBlock before, after;
    plugin.getStateInformation (before);

    // JUCE hands out the raw component through this visitor. If no VST3 client is visited, found
    // stays null and the probe ends with 2. Going to the component directly avoids
    // setStateInformation, which expects the state in JUCE's own wrapping.
    struct FindComponent : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
        void* found = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    auto* component = static_cast<Steinberg::Vst::IComponent*> (visitor.found);
    if (component == nullptr)
        return 2;
    BytesStream stream (crafted);
    const auto result = component->setState (&stream);
    std::printf ("result %d\n", (int) result);

    plugin.getStateInformation (after);
    // Compares size and bytes, so equal settings must also save as equal bytes to count as
    // unchanged.
    std::printf ("%s\n", before == after ? "unchanged" : "changed");
    return 0;
}

using Urids = Lv2TestHost::UridMap;

// Restores the same instance twice, first through its state interface, then through lilv, and
// saves its state before, between and after.
int probeLv2 (const juce::File& bundle, const juce::MemoryBlock& crafted)
{
    constexpr const char* uri = "urn:tarn-audio:halvern";
    auto* world = lilv_world_new();
    // lilv wants a bundle's URI with the trailing slash. Loading this one bundle, not the search
    // path, keeps an installed copy from being picked instead.
    auto* bundleNode = lilv_new_file_uri (world, nullptr, (bundle.getFullPathName() + "/").toRawUTF8());
    lilv_world_load_bundle (world, bundleNode);
    lilv_node_free (bundleNode);
    auto* pluginUri = lilv_new_uri (world, uri);
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);
    lilv_node_free (pluginUri);
    if (plugin == nullptr)
    {
        std::printf ("no plug-in in the bundle\n");
        return 2;
    }

    // One map serves the options, the saves and both restores, since a URID means the same URI
    // only within one map. The features point into it, so it has to outlive the instance.
    Urids urids;
    const int32_t blockLength = 256;
    const float sampleRate = 48000.0f;
    const auto id = [&urids] (const char* u) { return Urids::mapUri (&urids, u); };
    // Values are passed by address, and the entry with key 0 and a null value ends the list.
    // Minimum and maximum block length are both 256.
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, id (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), id (LV2_ATOM__Int),
          &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, id (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), id (LV2_ATOM__Int),
          &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, id (LV2_PARAMETERS__sampleRate), sizeof (float), id (LV2_ATOM__Float), &sampleRate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature{ LV2_URID__map, &urids.map }, unmapFeature{ LV2_URID__unmap, &urids.unmap },
        optionsFeature{ LV2_OPTIONS__options, (void*) options },
        boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };
    auto* instance = lilv_plugin_instantiate (plugin, 48000.0, features);
    if (instance == nullptr)
    {
        std::printf ("cannot instantiate\n");
        return 2;
    }

    // The state as text. Without a port value callback it holds the plug-in's properties but no
    // port values, and the fixed URI keeps two saves of the same state comparable as strings.
    const auto saved = [&]
    {
        auto* state = lilv_state_new_from_instance (plugin, instance, &urids.map, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, 0, features);
        auto* text = lilv_state_to_string (world, &urids.map, &urids.unmap, state, "urn:probe:saved", nullptr);
        std::string s (text);
        lilv_free (text);
        lilv_state_free (state);
        return s;
    };
    const auto before = saved();

    // The plug-in's own answer, through its state interface: the crafted
    // text as the StateString property (atom:String, with its terminating
    // zero, as hosts store it).
    struct Property
    {
        std::string text;
        LV2_URID key, type;
    } property{ std::string (static_cast<const char*> (crafted.getData()), crafted.getSize()),
                id ((std::string (uri) + ":StateString").c_str()), id (LV2_ATOM__String) };
    // Captures nothing, so that it converts to the C callback, and finds the property through the
    // handle. Null tells the plug-in that a key is not stored. The size includes the terminating
    // zero: a 5-byte file reports 6.
    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags) -> const void*
    {
        const auto& p = *static_cast<const Property*> (handle);
        if (key != p.key)
            return nullptr;
        *size = p.text.size() + 1;
        *type = p.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return p.text.c_str();
    };
    const auto* iface =
        static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    const auto status = iface->restore (lilv_instance_get_handle (instance), retrieve, &property, 0, features);
    std::printf ("status %d\n", (int) status);
    // Saved before the second restore, so that a change made by the first one still counts if the
    // second undoes it.
    const auto afterDirect = saved();

    // The crafted text as the StateString literal of a state in Turtle.
    std::string literal;
    // Quotes and backslashes would end or alter the Turtle literal, so they get a backslash: a"b
    // becomes a\"b.
    for (const auto c : std::string (static_cast<const char*> (crafted.getData()), crafted.getSize()))
        literal += c == '"' || c == '\\' ? std::string ("\\") + c : std::string (1, c);
    const auto turtle = std::string ("@prefix state: <" LV2_STATE_PREFIX "> .\n"
                                     "<urn:probe:crafted> a <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
                                     " <http://lv2plug.in/ns/lv2core#appliesTo> <") +
                        uri + "> ;\n state:state [ <" + uri + ":StateString> \"" + literal + "\" ] .\n";
    auto* state = lilv_state_new_from_string (world, &urids.map, turtle.c_str());
    if (state == nullptr)
    {
        std::printf ("lilv cannot read the state\n");
        return 2;
    }
    // Returns no status, so this restore shows only in the save that follows. No port setter is
    // given, which leaves the properties to restore.
    lilv_state_restore (state, instance, nullptr, nullptr, 0, features);
    lilv_state_free (state);

    const auto after = saved();
    std::printf ("%s\n", after == before && afterDirect == before ? "unchanged" : "changed");
    // The instance goes before the world, which owns the plug-in description it was made from.
    lilv_instance_free (instance);
    lilv_world_free (world);
    return 0;
}
} // namespace

// Exit codes: 64 for a wrong argument count, 66 for an unreadable FILE, otherwise the probe's own
// 0 or 2.
int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: halvern-state-probe vst3|lv2 BUNDLE FILE\n");
        return 64;
    }
    // Hosting needs JUCE's message manager, so this comes before the probes and is destroyed after
    // them.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock crafted;
    if (! juce::File (argv[3]).loadFileAsData (crafted))
        return 66;
    const std::string kind = argv[1];
    // A kind other than vst3 takes the LV2 path.
    const int code =
        kind == "vst3" ? probeVst3 (juce::File (argv[2]), crafted) : probeLv2 (juce::File (argv[2]), crafted);

    // The peak over the whole life of the process, loading included. It does not fall when the
    // plug-in is freed, so reading it here still covers the restore, and it is printed after a
    // failed probe too.
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    std::printf ("maxrss %ld\n", usage.ru_maxrss);
    // Sends the lines out before JUCE shuts down on return, as a piped stdout is buffered and a
    // crash there would lose them.
    std::fflush (stdout);
    return code;
}
