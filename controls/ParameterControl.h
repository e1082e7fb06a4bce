#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What every custom control begins with: a framework widget (slider, button
// or combo box, built with an empty name), the processor's parameter tree,
// the ID of the bound parameter and the framework attachment that keeps the
// widget and the parameter in step. These come first, so the attachment
// exists before the look (and the value editor) that each control declares
// after them and installs itself.
template <typename Widget, typename Attachment>
class ParameterControl : public Widget
{
public:
    ParameterControl (juce::AudioProcessorValueTreeState& state, const juce::String& id)
        : Widget (juce::String())
        , treeState (state)
        , parameterID (id)
        , attachment (state, id, *this)
    {
    }

    juce::AudioProcessorValueTreeState& treeState;
    juce::String parameterID;
    Attachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ParameterControl)
};

// The three kinds the controls are made of.
using SliderParameterControl = ParameterControl<juce::Slider, juce::AudioProcessorValueTreeState::SliderAttachment>;
using ToggleParameterControl =
    ParameterControl<juce::ToggleButton, juce::AudioProcessorValueTreeState::ButtonAttachment>;
using ComboBoxParameterControl =
    ParameterControl<juce::ComboBox, juce::AudioProcessorValueTreeState::ComboBoxAttachment>;
