#pragma once

#include "ParameterManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The object a host instantiates for every insert of the plug-in.
class Template01AudioProcessor : public juce::AudioProcessor,
                                 public ParameterManager::CallbackListener
{
public:
    Template01AudioProcessor();
    ~Template01AudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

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

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void onParameterChanged (juce::String parameterID) override;

    ParameterManager parameterManager;
    juce::String stateTreeType;

private:
    void registerParameters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Template01AudioProcessor)
};
