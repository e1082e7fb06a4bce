#pragma once

#include "controls/PanelSizes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The panel's keyboard focus. Tab and Shift-Tab walk the controls in the
// panel's reading order (left to right, top to bottom) and wrap; Tab also
// reaches the first control when no control holds the focus yet. The focus
// mark, an outline in the panel's accent colour around the focused control,
// shows while the keyboard is in use: a click hides it, the next key shows
// it again.
//
// A host that keeps the keyboard focus on its own window (it takes the X
// focus back whenever the editor's window takes it) leaves no component of
// the editor with the focus, while the keys still reach the editor's window.
// The control the keyboard last reached stays the keyboard's then: Tab walks
// on from it, and its keys go to it.
class PanelFocus : private juce::FocusChangeListener, private juce::KeyListener, private juce::MouseListener
{
public:
    // The outline itself: the owner adds it to the panel above every control.
    class Mark : public juce::Component
    {
    public:
        Mark();
        void paint (juce::Graphics& g) override;
    };

    PanelFocus (juce::Component& panel, std::vector<juce::Component*> readingOrder);
    ~PanelFocus() override;

    // The controls in the order Tab visits them.
    const std::vector<juce::Component*>& order() const { return controls; }

    // The control the mark is drawn around, or nullptr while none is marked.
    juce::Component* markedControl() const;

    // What takes the keys that reach the window's top component (Tab while
    // no control has the focus): the owner puts it there with
    // TopLevelKeyListener.
    juce::KeyListener& topLevelKeys() { return *this; }

    // How far the mark lies outside its control, in panel units.
    static constexpr int markMargin = PanelSizes::focusMarkMargin;

    Mark mark;

private:
    void globalFocusChanged (juce::Component* focused) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void mouseDown (const juce::MouseEvent& event) override;
    juce::Component* focusedControl() const;
    // The focused control, or, while no control has the focus, the control
    // the keyboard last reached (nullptr after a click off the controls).
    juce::Component* keyboardControl() const;
    void moveFrom (juce::Component* control, bool backwards);
    void update();

    juce::Component& root;
    std::vector<juce::Component*> controls;
    juce::Component::SafePointer<juce::Component> marked;
    juce::Component::SafePointer<juce::Component> lastControl;
    bool keyboardInUse = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelFocus)
};
