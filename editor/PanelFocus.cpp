#include "PanelFocus.h"

#include "controls/PanelStyle.h"

#include <algorithm>

PanelFocus::Mark::Mark()
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
}

void PanelFocus::Mark::paint (juce::Graphics& g)
{
    g.setColour (PanelStyle::accent());
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 4.0f, 2.0f);
}

PanelFocus::PanelFocus (juce::Component& panel, std::vector<juce::Component*> readingOrder)
    : root (panel)
    , controls (std::move (readingOrder))
{
    root.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    for (size_t i = 0; i < controls.size(); ++i)
    {
        controls[i]->setExplicitFocusOrder ((int) i + 1);
        controls[i]->addKeyListener (this);
    }

    root.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

PanelFocus::~PanelFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    root.removeMouseListener (this);
    for (auto* c : controls)
        c->removeKeyListener (this);
}

juce::Component* PanelFocus::markedControl() const
{
    return mark.isVisible() ? marked.getComponent() : nullptr;
}

juce::Component* PanelFocus::focusedControl() const
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    for (auto* c : controls)
        if (focused == c || c->isParentOf (focused))
            return c;
    return nullptr;
}

juce::Component* PanelFocus::keyboardControl() const
{
    if (auto* control = focusedControl())
        return control;
    auto* last = lastControl.getComponent();
    return last != nullptr && last->isShowing() && last->isEnabled() ? last : nullptr;
}

// The next control in reading order that can take the focus, from `control`
// (from the start, or the end going backwards, when it is nullptr).
void PanelFocus::moveFrom (juce::Component* control, bool backwards)
{
    const auto count = controls.size();
    const auto at = std::find (controls.begin(), controls.end(), control);
    size_t index = at == controls.end() ? (backwards ? 0 : count - 1) : (size_t) (at - controls.begin());
    for (size_t step = 0; step < count; ++step)
    {
        index = backwards ? (index + count - 1) % count : (index + 1) % count;
        auto* next = controls[index];
        if (next->isShowing() && next->isEnabled())
        {
            // Without the window's focus (a host that keeps it) the control
            // only becomes the keyboard's: a grab would pull the focus into
            // the window, and the framework, on gaining it, hands it back to
            // the control that had it when the window lost it.
            lastControl = next;
            if (auto* peer = root.getPeer(); peer != nullptr && peer->isFocused())
                next->grabKeyboardFocus();
            return;
        }
    }
}

// Key listeners run before the component's own keys: every key that reaches
// the panel counts as keyboard use, whoever then takes it.
bool PanelFocus::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    keyboardInUse = true;

    const bool tab = key.getKeyCode() == juce::KeyPress::tabKey && ! key.getModifiers().isCtrlDown() &&
                     ! key.getModifiers().isAltDown() && ! key.getModifiers().isCommandDown();
    auto* control = keyboardControl();
    bool used = false;
    if (tab)
    {
        // From the control the keyboard is on; from nothing (the host's
        // window, the panel itself) Tab starts at the first control,
        // Shift-Tab at the last.
        moveFrom (control, key.getModifiers().isShiftDown());
        used = true;
    }
    else if (control != nullptr && focusedControl() == nullptr && origin != control)
    {
        // The host holds the focus (or the window handed it to the panel
        // when it got it back): the key goes to the keyboard's control.
        used = control->keyPressed (key);
    }

    update();
    return used;
}

// A click decides where the keyboard is: on the control clicked, or on no
// control for a click elsewhere.
void PanelFocus::mouseDown (const juce::MouseEvent& event)
{
    keyboardInUse = false;
    lastControl = nullptr;
    for (auto* c : controls)
        if (event.originalComponent == c || c->isParentOf (event.originalComponent))
            lastControl = c;
    update();
}

void PanelFocus::globalFocusChanged (juce::Component*)
{
    // The keyboard's control follows the focus from control to control; a
    // focus gone to the host, or handed to the panel when the window gets it
    // back, leaves it where it was.
    if (auto* control = focusedControl())
        lastControl = control;
    update();
}

void PanelFocus::update()
{
    auto* control = keyboardInUse ? keyboardControl() : nullptr;
    marked = control;
    if (control == nullptr)
    {
        mark.setVisible (false);
        return;
    }

    mark.setBounds (control->getBounds().expanded (markMargin).getIntersection (root.getLocalBounds()));
    mark.setVisible (true);
    mark.toFront (false);
}
