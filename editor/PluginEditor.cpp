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
    , sizeConstrainer (baseWidth, baseHeight, EditorScale::minimum, EditorScale::maximum)
    , resizeCorner (this, &sizeConstrainer)
{
    addAndMakeVisible (mainPanel);
    addAndMakeVisible (resizeCorner);

    // A saved state may hold any value here; it is read clamped into 1 … 3,
    // so no state can open a gigantic or negative window. The size is the
    // one the window had when the scale was saved.
    const auto size =
        sizeConstrainer.sizeForScale (EditorScale::read (audioProcessor.parameterManager.treeState.state));

    setConstrainer (&sizeConstrainer);
    setResizable (true, false);
    setSize (size.x, size.y);
}

Template01AudioProcessorEditor::~Template01AudioProcessorEditor() = default;

void Template01AudioProcessorEditor::paint (juce::Graphics&) {}

void Template01AudioProcessorEditor::resized()
{
    mainPanel.setBounds (0, 0, baseWidth, baseHeight);

    const int w = getWidth(), h = getHeight();
    const float corner = 0.025f * (float) w;
    resizeCorner.setBounds ((int) ((float) w - corner), (int) ((float) h - corner), (int) corner, (int) corner);

    const double scale = sizeConstrainer.scaleForHeight (h);
    audioProcessor.parameterManager.treeState.state.setProperty (scaleFactorId, scale, nullptr);
    mainPanel.setTransform (juce::AffineTransform::scale ((float) scale));
}
