#pragma once

class BassEnhancer;

// The enhancer's wet path from the band low-pass to the tone low-pass (band
// low-pass, mono fold, slew, negative half-wave attenuation, band high-pass,
// tone low-pass) in one pass over a block, for the steady state that most
// blocks are in: every slope blend settled on a single gain and the link
// settled. The three cascades' recursions and the slew's then run side by
// side, each a few samples behind the stage before it, instead of one stage
// after the other, each waiting on its own recursion; every sample still
// meets exactly the operations of the stage-by-stage path in the same order.
namespace WetChain
{
// True when the enhancer is in that steady state: each cascade's four
// blend gains and the link gain are left as they are by their next step,
// bit for bit, and in each cascade all gains but one are +0.
bool isSteady (const BassEnhancer& enhancer) noexcept;

// The wet path over `input` (interleaved pairs) into `output`, the same
// samples as the stage-by-stage path gives, on AVX2 registers (only where
// the CPU has AVX2 and flush-to-zero is on, the enhancer steady). Returns
// false, leaving the enhancer as it was and `output` undefined, when a
// cascade's output turned out not finite somewhere in the block: the single
// gain blend is exact only for finite outputs, and such a block must take
// the stage-by-stage path.
bool runAvx2 (BassEnhancer& enhancer, const double* input, double* output, int numPairs) noexcept;
} // namespace WetChain
