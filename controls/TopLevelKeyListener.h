#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps a key listener on the top-level component of the window that `root`
// is in (the root itself while it is one), and moves it along when the root
// is put into another window: keys that no component inside took arrive there
// last, and so do keys sent to a window where nothing holds the focus.
class TopLevelKeyListener : private juce::ComponentListener
{
public:
    TopLevelKeyListener (juce::Component& rootComponent, juce::KeyListener& keyListener)
        : root (rootComponent)
        , listener (keyListener)
    {
        root.addComponentListener (this);
        attach();
    }

    ~TopLevelKeyListener() override
    {
        if (topLevel != nullptr)
            topLevel->removeKeyListener (&listener);
        root.removeComponentListener (this);
    }

private:
    void componentParentHierarchyChanged (juce::Component&) override { attach(); }

    void attach()
    {
        auto* top = root.getTopLevelComponent();
        if (top == topLevel.getComponent())
            return;

        if (topLevel != nullptr)
            topLevel->removeKeyListener (&listener);
        topLevel = top;
        if (topLevel != nullptr)
            topLevel->addKeyListener (&listener);
    }

    juce::Component& root;
    juce::KeyListener& listener;
    juce::Component::SafePointer<juce::Component> topLevel;

    JUCE_DECLARE_NON_COPYABLE (TopLevelKeyListener)
};
