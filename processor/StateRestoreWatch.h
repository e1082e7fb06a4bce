#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// Calls `onRestore` whenever the watched tree is given a new state (a
// restored session or preset replaces the parameter tree's state), for as
// long as the watch lives. The call may come before the tree has set its
// parameters from the new state.
class StateRestoreWatch : private juce::ValueTree::Listener
{
public:
    StateRestoreWatch (juce::ValueTree& treeToWatch, std::function<void()> onRestore)
        : tree (treeToWatch)
        , callback (std::move (onRestore))
    {
        tree.addListener (this);
    }

    ~StateRestoreWatch() override { tree.removeListener (this); }

private:
    void valueTreeRedirected (juce::ValueTree&) override { callback(); }

    juce::ValueTree& tree;
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateRestoreWatch)
};
