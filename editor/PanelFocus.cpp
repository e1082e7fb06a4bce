#include "PanelFocus.h"

#include "controls/PanelStyle.h"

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

// Key listeners run before the component's own keys: every key that reaches
// the panel counts as keyboard use, whoever then takes it.
bool PanelFocus::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    keyboardInUse = true;

    const bool tab = key.getKeyCode() == juce::KeyPress::tabKey && ! key.getModifiers().isCtrlDown() &&
                     ! key.getModifiers().isAltDown() && ! key.getModifiers().isCommandDown();
    if (tab && focusedControl() == nullptr)
    {
        // Nothing of the panel has the focus (the host's window, the panel
        // itself): Tab starts at the first control, Shift-Tab at the last.
        const bool backwards = key.getModifiers().isShiftDown();
        for (size_t i = 0; i < controls.size(); ++i)
        {
            auto* c = controls[backwards ? controls.size() - 1 - i : i];
            if (c->isShowing() && c->isEnabled())
            {
                c->grabKeyboardFocus();
                break;
            }
        }
        update();
        return true;
    }

    update();
    return false;
}

void PanelFocus::mouseDown (const juce::MouseEvent&)
{
    keyboardInUse = false;
    update();
}

void PanelFocus::globalFocusChanged (juce::Component*)
{
    update();
}

void PanelFocus::update()
{
    auto* control = keyboardInUse ? focusedControl() : nullptr;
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
