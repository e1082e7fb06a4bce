#pragma once

#include "AttackReleaseSmoother.h"
#include "BlockPath.h"
#include "DelayInSamples.h"
#include "FilterCascaded.h"
#include "Smoother.h"

#include <array>
#include <cmath>

// The enhancement: isolates the band below `frequency`, optionally folds it to
// mono, reshapes it with an asymmetric slew and an attenuation of its negative
// half-waves, removes the band again with a high-pass, limits the harmonics
// with a tone low-pass, scales the result and adds it to the full-range
// signal, with the two paths shiftable in time against each other.
class BassEnhancer
{
public:
    static constexpr double gainGlideMs = 20.0;

    BassEnhancer();

    // Prepares for a sample rate. Every glide (the gains, the link, the
    // cascades' slope blends, the delay times) then starts at its target on
    // the first sample processBlock() runs, whenever that target was set: a
    // chain prepared with its settings starts with them in force instead of
    // gliding in from construction values. The slews are signal followers,
    // not glides, and keep their values.
    void initialize (double sampleRate);

    // Moves the gain glides and the cascades' slope blends to their targets
    // (what processBlock() does on its first call after initialize()).
    void startGlidesAtTargets() noexcept;

    // Sets both delays' times from positionActive and positionMs: the dry
    // delay to dryDelayMs, the wet one by the position's whole ms later
    // than that (never below 0).
    void updateDelayTimes() noexcept;

    // The same as process() on every pair of an interleaved block, on the
    // given path (resolved, never automatic). `dry` is scratch room for as
    // many pairs; `wetLevels` receives the wet level of every pair (left,
    // right, ...), as wetLevel holds it after process(). All three are
    // 16-byte aligned.
    // Returns true when the block was digital silence that left the whole
    // enhancer at rest (see isAtRestOn()): its output is then +0 and every
    // wet level 0, and `wetLevels` is left as it was.
    // `stillResting` tells that the previous call returned true and nothing
    // in the enhancer has been changed since (no setting, no initialize()):
    // the state is then known to rest, and only the input is checked.
    bool processBlock (double* pairs, double* dry, double* wetLevels, int numPairs, BlockPath path,
                       bool stillResting = false) noexcept;

    // What processBlock() does on a block of +0 input while the enhancer
    // rests (`stillResting`): only the delays' positions move on.
    void skipRestingBlock (int numPairs) noexcept;

    void process (double& left, double& right) noexcept
    {
        double dryL = left, dryR = right;
        double wetL = left, wetR = right;

        bandLowPass.process (wetL, wetR);

        const double k = linkSmoother.getNextValue (link != 0.0 ? 1.0 : 0.0);
        const double m = ((wetL + wetR) * 0.5) * k;
        wetL = wetL * (1.0 - k) + m;
        wetR = (1.0 - k) * wetR + m;

        wetL = slewLeft.process (wetL);
        wetR = slewRight.process (wetR);

        wetL = attenuateNegative (wetL, driveAmount);
        wetR = attenuateNegative (wetR, driveAmount);

        bandHighPass.process (wetL, wetR);
        toneLowPass.process (wetL, wetR);

        const double g = boostSmoother.getNextValue (boostGain);
        wetL = wetL * g;
        wetR = wetR * g;

        wetLevel[0] = std::abs (wetL);
        wetLevel[1] = std::abs (wetR);

        const double d = drySmoother.getNextValue (solo == 0.0 ? 1.0 : 0.0);
        dryL = dryL * d;
        dryR = dryR * d;

        dryDelay.process (dryL, dryR);
        wetDelay.process (wetL, wetR);

        left = wetL + dryL;
        right = wetR + dryR;
    }

    // Negative half-waves are scaled by (1 - amount); 0 and above pass.
    static double attenuateNegative (double sample, double amount) noexcept
    {
        return sample < 0.0 ? sample * (1.0 - amount) : sample;
    }

    // Settings: plain public fields that the processor's parameter mapping
    // writes between blocks (a list like any value class's, not a copy).
    double boostGain = 1.0;
    double link = 1.0;
    double solo = 0.0;
    double driveAmount = 0.0;
    double tone = 1.0;
    // 2^(2 tone + 1), the tone low-pass's frequency over `frequency`: set
    // with tone, so that a frequency change does not compute it again.
    double toneFrequencyFactor = 8.0;
    double frequency = 400.0;
    bool positionActive = false;
    double positionMs = 50.0;
    AttackReleaseSmoother slewLeft;
    AttackReleaseSmoother slewRight;
    FilterCascaded bandLowPass;
    FilterCascaded bandHighPass;
    FilterCascaded toneLowPass;
    Smoother boostSmoother{ gainGlideMs, 1.0 };
    Smoother linkSmoother{ gainGlideMs, 1.0 };
    Smoother drySmoother{ gainGlideMs, 1.0 };
    std::array<double, 2> wetLevel{ 0.0, 0.0 };
    double meterFloorDb = -48.0;
    double meterFloorGain = 0.003981071705534973;
    DelayInSamples dryDelay;
    DelayInSamples wetDelay;
    double positionOffsetMs = 50.0;
    // The dry delay while position is active, the latency the plug-in
    // reports: positionOffsetMs truncated to whole ms, then to whole samples
    // at the sample rate; and the same time in ms (positionOffsetMs's whole
    // ms where they are a whole number of samples). Set by initialize().
    int latencySamples = 2205;
    double dryDelayMs = 50.0;

    // How many pairs processBlock() has skipped as silence (a count for
    // tests and diagnostics).
    long long silentPairsSkipped = 0;

    // How many pairs took the steady one-pass wet path (WetChain), and how
    // many pairs of silence ran only the tone filter and what follows it
    // (the stages before it at rest), counts for tests and diagnostics.
    long long steadyPairs = 0;
    long long upstreamRestingPairs = 0;

private:
    // True from initialize() until processBlock() has started the glides at
    // their targets.
    bool glidesStartPending = false;

    // True when the block is +0 throughout, every filter, slew and delay
    // state is +0 and no smoother moves: see the comment in processBlock().
    bool isAtRestOn (const double* pairs, int numPairs) const noexcept;

    // True when a sample of +0 input leaves every stage before the tone
    // filter as it is (the link, the band low-pass, the slews, the band
    // high-pass); the band high-pass's output, then the same on every such
    // sample, goes to outLeft and outRight.
    bool upstreamRestsOn (double& outLeft, double& outRight) const noexcept;

    // The stages after the tone filter over a block: wet gain and levels,
    // dry gain, the two delays and the sum.
    void finishBlock (double* pairs, double* dry, double* wetLevels, int numPairs, BlockPath path) noexcept;

    // Mono fold, slew and negative half-wave attenuation over a block, with
    // Ops for the operations; every value that they multiply or add goes to
    // check.note().
    template <bool applyFlush, typename Ops = StereoPair::FlushedOps, typename Check = StereoPair::NoCheck>
    void foldAndSlewBlock (double* pairs, int numPairs, Check&& check = {}) noexcept;

#if HALVERN_FLUSH_IN_SOFTWARE
    // foldAndSlewBlock<true>() in pieces on the plain operations, each piece
    // again on the emulated ones where its check fails.
    void foldAndSlewBlockChecked (double* pairs, int numPairs) noexcept;
#endif
};
