#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drag handle at the editor's bottom-right corner, drawn by the look in
// effect.
class TarnResizeCorner : public juce::ResizableCornerComponent
{
public:
    using juce::ResizableCornerComponent::ResizableCornerComponent;

    void paint (juce::Graphics& g) override { juce::ResizableCornerComponent::paint (g); }
};
