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

// Around the panel, when a host sizes the editor off the panel's aspect
// (black, as the framework's LV2 UI paints it).
void Template01AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void Template01AudioProcessorEditor::resized()
{
    mainPanel.setBounds (0, 0, baseWidth, baseHeight);

    // A host may size the editor past the constrainer (the framework's VST3
    // wrapper gives it the host window's whole size): the panel then takes
    // the largest of its sizes that fits, centred, as the LV2 UI places it.
    const auto panel = sizeConstrainer.fitInto (getLocalBounds());
    const float corner = 0.025f * (float) panel.getWidth();
    resizeCorner.setBounds ((int) ((float) panel.getRight() - corner), (int) ((float) panel.getBottom() - corner),
                            (int) corner, (int) corner);

    const double scale = sizeConstrainer.scaleForHeight (panel.getHeight());
    audioProcessor.parameterManager.treeState.state.setProperty (scaleFactorId, scale, nullptr);
    mainPanel.setTransform (
        juce::AffineTransform::scale ((float) scale).translated ((float) panel.getX(), (float) panel.getY()));
}
