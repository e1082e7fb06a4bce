#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class X11KeySender;

// Hands the keys that nothing in the editor used (the host's Space for
// play, Ctrl combinations, letters) on to the host's window, for an editor
// embedded in one. On Windows the framework's window already posts unused
// key messages to its parent window; on Linux its X11 window takes every key
// that reaches it and drops the unused ones, so here each unused key press is
// sent on to the parent window (the host's) as an X key event, and its
// release once the key is up again. Tab is never handed on: it belongs to the
// panel's focus traversal. The owner puts it on the window's top component
// after everything else that takes keys there (TopLevelKeyListener), so that
// it hears only the keys nothing used.
class HostKeys : public juce::KeyListener, private juce::Timer
{
public:
    // `embedded`: the editor sits in a host's window (the plug-in formats);
    // a window of its own (the standalone app) hands nothing on.
    HostKeys (juce::Component& root, bool embedded);
    ~HostKeys() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;

private:
    void timerCallback() override;

    // A key handed on whose release is still to be sent.
    struct Held
    {
        juce::KeyPress key;
        unsigned long window;
    };

    void send (const juce::KeyPress& key, unsigned long window, bool press);
    void releaseAll();

    juce::Component& root;
    std::unique_ptr<X11KeySender> sender;
    std::vector<Held> held;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostKeys)
};
