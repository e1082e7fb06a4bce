#include "PluginEditor.h"

#include "processor/EditorScale.h"
#include "processor/PluginProcessor.h"

Template01AudioProcessorEditor::Template01AudioProcessorEditor (Template01AudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , scaleFactorId (EditorScale::propertyName)
    , baseWidth (HalvernEditorComponent::baseWidth)
    , baseHeight (HalvernEditorComponent::baseHeight)
    , audioProcessor (p)
    , mainPanel (p)
    , resizeCorner (this, getConstrainer())
{
    addAndMakeVisible (mainPanel);
    addAndMakeVisible (resizeCorner);

    // A saved state may hold any value here; it is read clamped into 1 … 3,
    // so no state can open a gigantic or negative window.
    const auto scale = (float) EditorScale::read (audioProcessor.parameterManager.treeState.state);

    setResizable (true, false);
    setSize ((int) ((float) baseWidth * scale), (int) ((float) baseHeight * scale));

    auto* constrainer = getConstrainer();
    constrainer->setMaximumSize (3 * baseWidth, 3 * baseHeight);
    constrainer->setMinimumSize (baseWidth, baseHeight);
    constrainer->setFixedAspectRatio ((double) ((float) baseWidth / (float) baseHeight));
}

Template01AudioProcessorEditor::~Template01AudioProcessorEditor() = default;

void Template01AudioProcessorEditor::paint (juce::Graphics&) {}

void Template01AudioProcessorEditor::resized()
{
    mainPanel.setBounds (0, 0, baseWidth, baseHeight);

    const int w = getWidth(), h = getHeight();
    const float corner = 0.025f * (float) w;
    resizeCorner.setBounds ((int) ((float) w - corner), (int) ((float) h - corner), (int) corner, (int) corner);

    const float scale = juce::jlimit (1.0f, 3.0f, (float) h / (float) baseHeight);
    audioProcessor.parameterManager.treeState.state.setProperty (scaleFactorId, (double) scale, nullptr);
    mainPanel.setTransform (juce::AffineTransform::scale (scale));
}
