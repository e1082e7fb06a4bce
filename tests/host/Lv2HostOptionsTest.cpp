// The built LV2 bundle instantiated with the options the way each host lays
// them out. Audacity 3.2 passes its block lengths typed atom:Int but 8 bytes
// long (its size_t); the bundle must accept an integer option of either size,
// and process the same samples whichever layout brought the block length.

#include "host/Lv2TestHost.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>

namespace
{
using namespace Lv2TestHost;

constexpr const char* pluginUri = "urn:tarn-audio:halvern";
constexpr int blockLength = 4096;

struct Layout
{
    const char* name;
    const char* host;
    const char* blockLengthType; // atom type of the block-length options
    uint32_t blockLengthSize;    // their size in bytes
};

void PrintTo (const Layout& layout, std::ostream* os)
{
    *os << layout.host;
}

const Layout layouts[] = {
    { "Int4", "jalv, Ardour, Carla (atom:Int, 4 bytes)", LV2_ATOM__Int, 4 },
    { "AudacityInt8", "Audacity 3.2 (atom:Int, 8 bytes)", LV2_ATOM__Int, 8 },
    { "Long8", "atom:Long, 8 bytes", LV2_ATOM__Long, 8 },
};

class Lv2HostOptions : public testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        plugin = Lv2TestHost::loadPlugin (world, HALVERN_LV2_BUNDLE, pluginUri);
        ASSERT_NE (plugin, nullptr) << "no plug-in " << pluginUri << " in " << HALVERN_LV2_BUNDLE;
    }

    void TearDown() override { lilv_world_free (world); }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
};

TEST_P (Lv2HostOptions, InstantiatesAndProcessesAFullBlock)
{
    const auto& layout = GetParam();
    UridMap urids;

    // Audacity's options in its order: sequence size (a 4-byte Int), then
    // minimum, maximum and nominal block length, then the sample rate.
    const int32_t sequenceSize = 8192;
    const int64_t minimum = 1, maximum = blockLength, nominal = blockLength;
    const int32_t minimum32 = 1, maximum32 = blockLength, nominal32 = blockLength;
    const bool wide = layout.blockLengthSize == 8;
    const float sampleRate = 44100.0f;
    const auto type = urids (layout.blockLengthType);
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), urids (LV2_ATOM__Int),
          &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__minBlockLength), layout.blockLengthSize, type,
          wide ? (const void*) &minimum : &minimum32 },
        { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__maxBlockLength), layout.blockLengthSize, type,
          wide ? (const void*) &maximum : &maximum32 },
        { LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__nominalBlockLength), layout.blockLengthSize, type,
          wide ? (const void*) &nominal : &nominal32 },
        { LV2_OPTIONS_INSTANCE, 0, urids (LV2_PARAMETERS__sampleRate), sizeof (float), urids (LV2_ATOM__Float),
          &sampleRate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature{ LV2_URID__map, &urids.map }, unmapFeature{ LV2_URID__unmap, &urids.unmap },
        optionsFeature{ LV2_OPTIONS__options, (void*) options },
        boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    Instance instance (world, plugin, urids, sampleRate, features, blockLength);
    ASSERT_NE (instance.get(), nullptr) << "lilv_plugin_instantiate gave NULL for the options of " << layout.host
                                        << ": the bundle found no maximum block length in them";

    // Silence in, silence out, over a block of the full length the host
    // announced.
    for (int block = 0; block < 3; ++block)
        instance.run (blockLength);
    const auto& out = instance.firstOutput();
    ASSERT_EQ (out.size(), (size_t) blockLength);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (HostLayouts, Lv2HostOptions, testing::ValuesIn (layouts),
                          [] (const testing::TestParamInfo<Layout>& p) { return std::string (p.param.name); });
} // namespace
