#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Keeps the typed value entries of one editor working when the editor is
// embedded in a window whose host keeps the keyboard focus (a DAW that is not
// built on JUCE, which puts the X focus back on its own window whenever the
// plug-in's window takes it). There the framework's window, on each focus
// it gains, hands the focus back to the component that held it when the
// window last lost it, over an entry that took it in between and without
// telling the entry; and once the host takes the X focus back, no component
// holds it at all. The keys still reach the plug-in's window (X gives them
// to the window under the pointer inside the focused one), and there go to
// its top component.
//
// While an entry is open it takes the focus as soon as the editor's window
// has it; until then the keys that reach the top component go to the entry;
// and a click anywhere else in the editor commits it. (The entry itself
// commits on a focus loss only when the user moved the focus.) The owner
// puts topLevelKeys() on the window's top component (TopLevelKeyListener).
class ValueEntryRouter : private juce::KeyListener, private juce::MouseListener, private juce::Timer
{
public:
    explicit ValueEntryRouter (juce::Component& editorRoot);
    ~ValueEntryRouter() override;

    // An entry of a control inside the editor, and how to commit it.
    void add (juce::TextEditor& entry, std::function<void()> commit);

    // The entry that is open, if any.
    juce::TextEditor* openEntry() const;

    // What takes the keys that reach the window's top component.
    juce::KeyListener& topLevelKeys() { return *this; }

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void timerCallback() override;

    struct Entry
    {
        juce::TextEditor* editor;
        std::function<void()> commit;
    };

    juce::Component& root;
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntryRouter)
};
