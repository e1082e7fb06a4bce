#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What every custom control begins with: a framework widget (slider, button
// or combo box, built with an empty name), the processor's parameter tree,
// the ID of the bound parameter and the framework attachment that keeps the
// widget and the parameter in step. The attachment is made here, before the
// control's own look and editor exist, as each control's first member after
// the ID; the control then builds its look and installs it.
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
