#pragma once

#include "ParameterManager.h"
#include "StateRestoreWatch.h"
#include "engine/SignalChain.h"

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

    void onParameterChanged (int index, float value) override;

    // The meter value of one channel's wet level (SignalChain::meterValue).
    double meterValue (double level) const noexcept { return signalChain.meterValue (level); }

    ParameterManager parameterManager;
    juce::String stateTreeType;
    // The editor sits in a host's window and hands the keys it does not use
    // on to it (HostKeys): the VST3 and LV2 builds, and the CLAP build, for
    // which JUCE 7 has no wrapper type, sets it itself.
    bool editorInHostWindow = wrapperType == wrapperType_VST3 || wrapperType == wrapperType_LV2;
    // The audio path; this class only translates between it and the host.
    SignalChain signalChain;
    // The chain's parts under the names the editor, the tools and the tests
    // use for the processor's own.
    BassEnhancer& bassEnhancer = signalChain.bassEnhancer;
    double& inputGain = signalChain.inputGain;
    Smoother& inputGainSmoother = signalChain.inputGainSmoother;
    double& outputGain = signalChain.outputGain;
    Smoother& outputGainSmoother = signalChain.outputGainSmoother;
    ValueTracker& valueTracker = signalChain.valueTracker;
    BlockPath& blockPath = signalChain.blockPath;

private:
    void registerParameters();

    // JUCE's LV2 wrapper sends the host a value only when it changes, and an
    // LV2 host has no other way to learn it; so in an LV2 instance every
    // value is announced as changed at prepare and after each state restore
    // (the wrapper sends each parameter's value at its next block).
    void reportValuesToLv2Host();
    void updateLatency();
    // Delivers the parameter changes since the last call to the chain.
    void deliverParameterChanges();
    // The first two channels of a buffer as the chain takes them: the right
    // one nullptr in the mono layout.
    std::pair<float*, float*> chainChannels (juce::AudioBuffer<float>& buffer) const noexcept;

    std::unique_ptr<StateRestoreWatch> lv2StateRestoreWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Template01AudioProcessor)
};
