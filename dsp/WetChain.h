#pragma once

class BassEnhancer;

// The first stages of the enhancer's wet path (band low-pass, mono fold,
// slew, negative half-wave attenuation) in one pass over a block, for the
// steady state that most blocks are in: the band low-pass's slope blend
// settled on a single gain and the link settled. The slew then runs a few
// samples behind the filter, so that its recursion runs beside the
// filter's instead of after it; every sample still meets exactly the
// operations of the stage-by-stage path in the same order.
namespace WetChain
{
// True when the enhancer is in that steady state: the band low-pass's four
// blend gains and the link gain are left as they are by their next step,
// bit for bit, and all the band low-pass's gains but one are +0.
bool isSteady (const BassEnhancer& enhancer) noexcept;

// Those stages over `input` (interleaved pairs) into `output`, the same
// samples as the stage-by-stage path gives, in AVX2 registers (only where
// the CPU has AVX2 and flush-to-zero is on, the enhancer steady). Returns
// false, leaving the enhancer as it was and `output` undefined, when the
// band low-pass's output turned out not finite somewhere in the block: the
// single-gain blend is exact only for finite outputs, and such a block must
// take the stage-by-stage path.
bool runAvx2 (BassEnhancer& enhancer, const double* input, double* output, int numPairs) noexcept;
} // namespace WetChain
