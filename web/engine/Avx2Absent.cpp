// The AVX2 block path's functions in a build without AVX2 (WebAssembly):
// BlockPaths::resolve() never chooses that path there (avx2Supported() is
// false), so none of these runs; they only complete the link.

#include "dsp/DelayInSamples.h"
#include "dsp/FilterCascaded.h"
#include "dsp/WetChain.h"
#include "engine/SignalChain.h"

void FilterCascaded::runSectionsAvx2 (double*, double*, double*, double*, double*, int) noexcept
{
    __builtin_trap();
}

bool WetChain::isSteady (const BassEnhancer&) noexcept
{
    return false;
}

bool WetChain::runAvx2 (BassEnhancer&, const double*, double*, int) noexcept
{
    __builtin_trap();
}

int DelayInSamples::writeRunAvx2 (const double*, double*, double*, int, int) noexcept
{
    __builtin_trap();
}

int DelayInSamples::readRunAvx2 (const double*, const double*, int, int, double, double, double*) noexcept
{
    __builtin_trap();
}

void SignalChain::followMeterAvx2 (const double*, int, const MeterBounds&) noexcept
{
    __builtin_trap();
}
