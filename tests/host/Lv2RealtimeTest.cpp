// The built LV2 bundle's run() on the audio thread: the control ports'
// changes turned into parameter changes, the host's events passed on, the
// processor's reports read back, with and without the host's event ports,
// allocate nothing. The C allocator is interposed in this program (no JUCE in
// it: the bundle is loaded with dlopen, as a host loads it) and counted while
// run() is called. The framework's own wrapper takes its callback lock in each
// block, and a parameter change notifies its listeners under a lock, as in
// every format: the locks are counted and printed, not forbidden here.

#include "common/AllocationHooks.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t firstControlPort = 9, controlPorts = 11, block = 256;

struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{ this,
                      [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID
                      {
                          auto& known = static_cast<UridMap*> (h)->ids;
                          return known.emplace (uri, (LV2_URID) known.size() + 1).first->second;
                      } };
    LV2_URID operator() (const char* uri) { return map.map (this, uri); }
};

TEST (Lv2Realtime, RunAllocatesNothingWithPortChangesHostEventsAndReports)
{
    const std::string bundle = HALVERN_LV2_BUNDLE;
    void* library = dlopen ((bundle + "/libHalvern.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();
    const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
    ASSERT_NE (entry, nullptr);
    const auto* descriptor = entry (0);

    UridMap urids;
    int32_t maxBlock = (int32_t) block;
    LV2_Options_Option options[] = { { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                                       urids (LV2_ATOM__Int), &maxBlock },
                                     { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    const LV2_Feature mapFeature{ LV2_URID__map, &urids.map }, optionsFeature{ LV2_OPTIONS__options, options },
        bounded{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &bounded, nullptr };
    LV2_Handle instance = descriptor->instantiate (descriptor, 48000.0, (bundle + "/").c_str(), features);
    ASSERT_NE (instance, nullptr);

    std::vector<float> audio[4] = { std::vector<float> (block), std::vector<float> (block), std::vector<float> (block),
                                    std::vector<float> (block) };
    std::vector<uint64_t> eventsIn (1024), eventsOut (2048);
    std::vector<float> controls (firstControlPort + controlPorts, 0.0f);
    for (uint32_t i = 0; i < 4; ++i)
        descriptor->connect_port (instance, i, audio[i].data());
    for (uint32_t i = 6; i < controls.size(); ++i)
        descriptor->connect_port (instance, i, &controls[i]);
    controls[8] = 1.0f;
    descriptor->activate (instance);

    const auto boost = urids ("urn:tarn-audio:halvern:BOOST_ID");
    int locksTaken = 0;
    for (int round = 0; round < 4; ++round)
    {
        // Rounds 2 and 3: no host event ports (lv2apply), the plug-in's own.
        const bool hostEvents = round < 2;
        descriptor->connect_port (instance, 4, hostEvents ? eventsIn.data() : nullptr);
        descriptor->connect_port (instance, 5, hostEvents ? eventsOut.data() : nullptr);
        for (int b = 0; b < 50; ++b)
        {
            for (uint32_t i = 0; i < block; ++i)
                audio[0][i] = audio[1][i] = 0.3f * std::sin ((float) (b * (int) block + (int) i) * 0.02f);
            // Every port moves within its range, every block.
            for (uint32_t p = 0; p < controlPorts; ++p)
                controls[firstControlPort + p] = (float) ((b + (int) p + round) % 2);
            // A host's patch:Set among the events, to be passed on after the
            // ports' changes.
            LV2_Atom_Forge forge;
            lv2_atom_forge_init (&forge, &urids.map);
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (eventsIn.data()),
                                       eventsIn.size() * sizeof (uint64_t));
            LV2_Atom_Forge_Frame sequence, object;
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, urids (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, boost);
            lv2_atom_forge_key (&forge, urids (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, (float) b);
            lv2_atom_forge_pop (&forge, &object);
            lv2_atom_forge_pop (&forge, &sequence);
            auto* out = reinterpret_cast<LV2_Atom_Sequence*> (eventsOut.data());
            out->atom = { (uint32_t) (eventsOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom)),
                          urids (LV2_ATOM__Chunk) };

            const bool counted = b >= 2; // the first blocks of a round warm up
            allocations = 0;
            locks = 0;
            {
                counting = counted;
                descriptor->run (instance, block);
                counting = false;
            }
            if (counted)
            {
                EXPECT_EQ (allocations.load(), 0) << "round " << round << " block " << b;
                locksTaken += locks.load();
            }
        }
    }
    std::printf ("locks taken in the counted blocks: %d (the framework's callback lock and listener locks)\n",
                 locksTaken);

    descriptor->deactivate (instance);
    descriptor->cleanup (instance);
    dlclose (library);
}
} // namespace
