// The chain's exactness cases on the engine alone, without the plug-in.

#include "EngineChain.h"

using ChainUnderTest = EngineChain;
#define CHAIN_EXACTNESS_INSTANCE Engine

#include "ChainExactnessCases.h"
