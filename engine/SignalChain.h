#pragma once

#include "FlushToZero.h"
#include "MeterBounds.h"
#include "ParameterMapping.h"
#include "dsp/BassEnhancer.h"
#include "dsp/LatencyDelay.h"
#include "dsp/Smoother.h"
#include "dsp/ValueTracker.h"

#include <algorithm>
#include <array>
#include <cmath>

// The plug-in's whole audio path, from parameter values to output samples,
// without the framework: input gain, bass enhancer, output gain and the
// meter's level tracker, run in chunks on the fastest block path; the
// non-finite guard, the in-time bypass and the latency to report. The
// plug-in's processor owns one and only translates for the host (parameters,
// buffers, latency, state); the headless tests and other targets drive it
// directly.
//
// Every call runs on the audio thread and allocates nothing, except
// prepare(), which sizes the delay lines and the bypass history.
class SignalChain
{
public:
    // Prepares for a sample rate. `deliverParameterChanges` first applies the
    // pending parameter changes through setParameter() (on the first prepare
    // that is every parameter, in the table's order). Filter states and delay
    // contents start from silence; smoothed values are kept, and every glide
    // starts at its target on the first sample. Then latencySamples() is the
    // latency to report.
    template <typename DeliverChanges>
    void prepare (double sampleRate, int maximumBlockSize, DeliverChanges&& deliverParameterChanges)
    {
        deliverParameterChanges();
        finishParameterChanges();
        prepareAfterChanges (sampleRate, maximumBlockSize);
    }

    // Processes one block in place, in the audio thread's flush-to-zero
    // mode, after `deliverParameterChanges` has applied the changes since
    // the last block (so settings change only between blocks). `right` is
    // nullptr in the mono layout, where the enhancer's right input is 0.
    template <typename DeliverChanges>
    void process (float* left, float* right, int numSamples, DeliverChanges&& deliverParameterChanges) noexcept
    {
        const ScopedFlushToZero flushToZero;
        deliverParameterChanges();
        finishParameterChanges();
        processAfterChanges (left, right, numSamples);
    }

    // The bypassed block: the input delayed by the reported latency, so that
    // switching bypass keeps the output in time. Parameter changes still
    // arrive, and the latency follows them as in process().
    template <typename DeliverChanges>
    void processBypassed (float* left, float* right, int numSamples, DeliverChanges&& deliverParameterChanges) noexcept
    {
        const ScopedFlushToZero flushToZero;
        deliverParameterChanges();
        finishParameterChanges();
        processBypassedAfterChanges (left, right, numSamples);
    }

    // Applies a parameter's plain value (in its own units, as the parameter
    // table gives them), its filters' coefficients included. Unknown IDs
    // change nothing.
    ParameterMapping::Result setParameter (const char* parameterID, double value) noexcept
    {
        finishParameterChanges();
        return ParameterMapping::apply (parameterID, value, targets());
    }

    // The same for the parameter in row `index` of ParameterTable, without a
    // look-up by name, and with the coefficients of the filters it moves
    // left for finishParameterChanges(), which prepare(), process() and
    // processBypassed() call after delivering: the changes before a block
    // then compute each filter once (a frequency and a tone change in one
    // block, the tone low-pass once), with the same bits as setParameter().
    // Unknown rows change nothing.
    ParameterMapping::Result setParameterDeferred (int index, double value) noexcept
    {
        return ParameterMapping::apply (index, value, { targets(), pendingCoefficients, &gridTables });
    }

    // Computes the coefficients the deferred changes left pending.
    void finishParameterChanges() noexcept { ParameterMapping::finish (targets(), pendingCoefficients, &gridTables); }

    // The latency to report to the host: 50 ms in whole samples while
    // position is active, else 0.
    int latencySamples() const noexcept { return bassEnhancer.positionActive ? bassEnhancer.latencySamples : 0; }

    // The meter value of one channel's wet level: 0 at or below the meter
    // floor, 1 at full scale and above, linear in dB between.
    double meterValue (double level) const noexcept { return meterValueFromDb (meterDb (level)); }

    // The level in dB, clamped to the floor. At or above full scale the
    // mapping gives 1 whatever log10 says, so 0 dB stands in for it there.
    double meterDb (double level) const noexcept
    {
        if (level >= 1.0)
            return 0.0;

        return bassEnhancer.meterFloorGain > level ? bassEnhancer.meterFloorDb : 20.0 * std::log10 (level);
    }

    static double meterValueFromDb (double dB) noexcept { return std::min (dB, 0.0) / 48.0 + 1.0; }

    BassEnhancer bassEnhancer;
    double inputGain = 1.0;
    Smoother inputGainSmoother{ BassEnhancer::gainGlideMs, 1.0 };
    double outputGain = 1.0;
    Smoother outputGainSmoother{ BassEnhancer::gainGlideMs, 1.0 };
    ValueTracker valueTracker;
    // Which implementation of the block path runs: the fastest by default;
    // tests force each one that the machine can run (they all give the same
    // samples).
    BlockPath blockPath = BlockPath::automatic;

    // The chain runs stage by stage over chunks of this many samples, both
    // channels interleaved.
    static constexpr int chunkSize = 256;

private:
    ParameterMapping::Targets targets() noexcept { return { inputGain, outputGain, bassEnhancer }; }

    void prepareAfterChanges (double sampleRate, int maximumBlockSize);
    void processAfterChanges (float* left, float* right, int numSamples) noexcept;
    void processBypassedAfterChanges (float* left, float* right, int numSamples) noexcept;

    // Records the block's input into the bypass history and, when
    // `playDelayed`, replaces it with the input delayed by the latency.
    void runBypassHistory (float* left, float* right, int numSamples, bool playDelayed) noexcept;

    // Returns true when the enhancer rested on the chunk (see
    // BassEnhancer::processBlock); `stillResting` passes on that it did on
    // the chunk before in the same block, with no change in between.
    bool processChunk (float* left, float* right, bool stereo, int numSamples, BlockPath path,
                       bool stillResting) noexcept;

    // The exact meter values of pair `pair` of a chunk's wet levels, as
    // meterValue() gives them. With link on both channels usually carry the
    // same level; the left channel's logarithm then serves the right one.
    StereoPair::Pair exactMeterValues (const double* levels, int pair) const noexcept
    {
        const double leftLevel = levels[2 * pair], rightLevel = levels[2 * pair + 1];
        const double leftDb = meterDb (leftLevel);
        const double rightDb = rightLevel == leftLevel ? leftDb : meterDb (rightLevel);
        return MeterBounds::valuesFromDb (StereoPair::make (leftDb, rightDb));
    }

    // The meter followers over a chunk's wet levels on the AVX2 path, from
    // the levels' bounds where those decide (see processChunk()).
    void followMeterAvx2 (const double* levels, int numSamples, const MeterBounds& bounds) noexcept;

    // What setParameterDeferred() left for finishParameterChanges().
    ParameterMapping::Pending pendingCoefficients;

    // The input of recent blocks, for in-time bypass.
    LatencyDelay bypassHistory;

    // True from prepare() until the first processed sample, which starts the
    // input and output gains at their targets.
    bool gainGlidesStartPending = false;

    alignas (16) std::array<double, 2 * chunkSize> chunkPairs{};
    alignas (16) std::array<double, 2 * chunkSize> chunkDry{};
    alignas (16) std::array<double, 2 * chunkSize> chunkLevels{};

    // What the deferred changes on the parameters' grid take instead of
    // computing it (the band filters' angles for the prepared rate); last,
    // away from what the block path touches.
    ParameterMapping::GridTables gridTables;
};
