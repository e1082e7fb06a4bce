#pragma once

#include "HalvernClap.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The JUCE processor object as the CLAP plug-in's model on the main thread:
// the parameter tree the editor is built on, the texts of values, and the
// state's reader and writer. Its own signal chain is never prepared or run
// (the instance's chain plays); it costs a few kilobytes. Using the
// processor, rather than a smaller object of the editor's own, keeps the
// editor, the value texts and the saved state the very code of the VST3
// and LV2 builds: the same blob, checked by the same checks.
class ClapModel : private juce::AudioProcessorListener
{
public:
    explicit ClapModel (HalvernClap& owner);
    ~ClapModel() override;

    Template01AudioProcessor& processor() noexcept { return model; }

    // The plain value of a table parameter in the tree.
    double value (int index) const;

    // Sets a value the host changed, without handing it back as the editor's.
    void setFromHost (int index, double plain);

    // The host's text of a value (the value text and its unit), and back.
    juce::String text (int index, double plain) const;
    std::optional<double> valueForText (int index, const juce::String& text) const;

    juce::MemoryBlock save();
    // Refuses (false, nothing changed) what the processor's state checks
    // refuse; otherwise restores and reports every value as `restored`.
    bool restore (const void* data, int size);

private:
    juce::RangedAudioParameter& parameter (int index) const;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    HalvernClap& owner;
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    Template01AudioProcessor model;
    bool settingFromHost = false;
};
