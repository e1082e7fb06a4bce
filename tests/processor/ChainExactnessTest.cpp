// The chain's exactness cases through the plug-in's processor: the engine's
// samples survive the framework layer's parameters and buffers unchanged.

#include "ProcessorChain.h"

using ChainUnderTest = ProcessorChain;
#define CHAIN_EXACTNESS_INSTANCE RatesLayoutsAndPaths

#include "engine/ChainExactnessCases.h"
