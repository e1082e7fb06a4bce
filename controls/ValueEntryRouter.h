#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Keeps the typed value entries of one editor working when the editor is
// embedded in a window whose host keeps the keyboard focus (a DAW that is not
// built on JUCE): there an entry's grab of the focus can be refused, and the
// key presses then reach the window's top component instead of the entry.
//
// While an entry is open it takes the focus as soon as the editor's window
// has it; until then the keys that reach the top component go to the entry;
// and a click anywhere else in the editor commits it, as losing the focus
// would.
class ValueEntryRouter : private juce::KeyListener,
                         private juce::MouseListener,
                         private juce::ComponentListener,
                         private juce::Timer
{
public:
    explicit ValueEntryRouter (juce::Component& editorRoot);
    ~ValueEntryRouter() override;

    // An entry of a control inside the editor, and how to commit it.
    void add (juce::TextEditor& entry, std::function<void()> commit);

    // The entry that is open, if any.
    juce::TextEditor* openEntry() const;

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void componentParentHierarchyChanged (juce::Component& component) override;
    void timerCallback() override;
    void attachToTopLevel();

    struct Entry
    {
        juce::TextEditor* editor;
        std::function<void()> commit;
    };

    juce::Component& root;
    juce::Component::SafePointer<juce::Component> topLevel;
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntryRouter)
};
