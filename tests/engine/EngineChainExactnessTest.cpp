// The chain's exactness cases on the engine alone, without the plug-in.

#include "EngineChain.h"

using ChainUnderTest = EngineChain;
#define CHAIN_EXACTNESS_INSTANCE Engine

#include "ChainExactnessCases.h"

namespace
{
// A failing case names its rate, channels and path, not its parameters' bytes.
TEST (ChainExactnessParameters, PrintAsRateChannelsAndPath)
{
    EXPECT_EQ (testing::PrintToString (std::make_tuple (Scenario{ 44100.0, true }, BlockPath::avx2)),
               "(44100 Hz stereo, Avx2)");
    EXPECT_EQ (testing::PrintToString (std::make_tuple (Scenario{ 11025.0, false }, BlockPath::softwareFlush)),
               "(11025 Hz mono, SoftwareFlush)");
}
} // namespace
