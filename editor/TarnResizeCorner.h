#pragma once

#include "EditorSizeConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The drag handle at the editor's bottom-right corner, drawn by the look in
// effect. While the user drags it, the size constrainer knows that the sizes
// it is asked for come from the user's hand, not from the host.
class TarnResizeCorner : public juce::ResizableCornerComponent
{
public:
    TarnResizeCorner (juce::Component* editor, EditorSizeConstrainer* sizes)
        : juce::ResizableCornerComponent (editor, sizes)
        , constrainer (*sizes)
    {
    }

    void paint (juce::Graphics& g) override { juce::ResizableCornerComponent::paint (g); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        constrainer.setCornerDragging (true);
        juce::ResizableCornerComponent::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        juce::ResizableCornerComponent::mouseUp (e);
        constrainer.setCornerDragging (false);
    }

private:
    EditorSizeConstrainer& constrainer;
};
