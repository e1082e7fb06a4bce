#pragma once

#include "MeterBounds.h"
#include "ParameterManager.h"
#include "StateRestoreWatch.h"
#include "dsp/BassEnhancer.h"
#include "dsp/LatencyDelay.h"
#include "dsp/Smoother.h"
#include "dsp/ValueTracker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The object a host instantiates for every insert of the plug-in.
class Template01AudioProcessor : public juce::AudioProcessor, public ParameterManager::CallbackListener
{
public:
    Template01AudioProcessor();
    ~Template01AudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    // Bypassed output stays in time with the reported latency: the input,
    // delayed by exactly that many samples.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The XML of a saved state blob, or nothing when the blob is not one.
    static std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void onParameterChanged (juce::String parameterID) override;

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

    ParameterManager parameterManager;
    juce::String stateTreeType;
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

private:
    void registerParameters();

    // JUCE's LV2 wrapper sends the host a value only when it changes, and an
    // LV2 host has no other way to learn it; so in an LV2 instance every
    // value is announced as changed at prepare and after each state restore
    // (the wrapper sends each parameter's value at its next block).
    void reportValuesToLv2Host();
    void updateLatency (int samples);
    int positionLatencySamples() const;
    // A NaN or infinite input sample becomes silence before the bypass history
    // or the chain sees it; finite samples stay as they are.
    static void silenceNonFiniteInput (juce::AudioBuffer<float>& buffer) noexcept;
    // Records the block's input into the bypass history and, when
    // `playDelayed`, replaces it with the input delayed by the latency.
    void runBypassHistory (juce::AudioBuffer<float>& buffer, bool playDelayed);
    int bypassLatency() const;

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

    std::unique_ptr<StateRestoreWatch> lv2StateRestoreWatch;

    // The input of recent blocks, for in-time bypass.
    LatencyDelay bypassHistory;

    // True from prepareToPlay() until the first processed sample, which
    // starts the input and output gains at their targets.
    bool gainGlidesStartPending = false;

    // Working room of the block path: the chain runs stage by stage over
    // chunks of this many samples, both channels interleaved.
    static constexpr int chunkSize = 256;
    alignas (16) std::array<double, 2 * chunkSize> chunkPairs{};
    alignas (16) std::array<double, 2 * chunkSize> chunkDry{};
    alignas (16) std::array<double, 2 * chunkSize> chunkLevels{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Template01AudioProcessor)
};
