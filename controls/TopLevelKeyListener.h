#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Keeps one key listener on the top-level component of the window that
// `root` is in (the root itself while it is one), and moves it along when the
// root is put into another window: keys that no component inside took arrive
// there last, and so do keys sent to a window where nothing holds the focus.
// It asks `listeners` in their order; the first that uses a key ends it, so
// the last one hears only the keys none of the others used.
class TopLevelKeyListener : private juce::ComponentListener, private juce::KeyListener
{
public:
    TopLevelKeyListener (juce::Component& rootComponent, std::vector<juce::KeyListener*> inOrder)
        : root (rootComponent)
        , listeners (std::move (inOrder))
    {
        root.addComponentListener (this);
        attach();
    }

    ~TopLevelKeyListener() override
    {
        if (topLevel != nullptr)
            topLevel->removeKeyListener (this);
        root.removeComponentListener (this);
    }

private:
    void componentParentHierarchyChanged (juce::Component&) override { attach(); }

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
    {
        for (auto* listener : listeners)
            if (listener->keyPressed (key, origin))
                return true;
        return false;
    }

    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override
    {
        for (auto* listener : listeners)
            if (listener->keyStateChanged (isKeyDown, origin))
                return true;
        return false;
    }

    void attach()
    {
        auto* top = root.getTopLevelComponent();
        if (top == topLevel.getComponent())
            return;

        if (topLevel != nullptr)
            topLevel->removeKeyListener (this);
        topLevel = top;
        if (topLevel != nullptr)
            topLevel->addKeyListener (this);
    }

    juce::Component& root;
    std::vector<juce::KeyListener*> listeners;
    juce::Component::SafePointer<juce::Component> topLevel;

    JUCE_DECLARE_NON_COPYABLE (TopLevelKeyListener)
};
