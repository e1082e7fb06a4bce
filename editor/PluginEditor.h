#pragma once

#include "EditorSizeConstrainer.h"
#include "HalvernEditorComponent.h"
#include "TarnResizeCorner.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Template01AudioProcessor;

// The editor window: the main panel at its base size, scaled uniformly
// between 1× and 3× with the window, the scale kept in the plug-in state so
// the window reopens at the size it was left.
class Template01AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit Template01AudioProcessorEditor (Template01AudioProcessor& processor);
    ~Template01AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::Identifier scaleFactorId;
    const int baseWidth;
    const int baseHeight;
    Template01AudioProcessor& audioProcessor;
    HalvernEditorComponent mainPanel;
    EditorSizeConstrainer sizeConstrainer;
    TarnResizeCorner resizeCorner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Template01AudioProcessorEditor)
};
