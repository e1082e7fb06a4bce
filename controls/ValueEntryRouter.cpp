#include "ValueEntryRouter.h"

ValueEntryRouter::ValueEntryRouter (juce::Component& editorRoot)
    : root (editorRoot)
{
    root.addMouseListener (this, true);
    startTimer (50);
}

ValueEntryRouter::~ValueEntryRouter()
{
    root.removeMouseListener (this);
}

void ValueEntryRouter::add (juce::TextEditor& entry, std::function<void()> commit)
{
    entries.push_back ({ &entry, std::move (commit) });
}

juce::TextEditor* ValueEntryRouter::openEntry() const
{
    for (const auto& entry : entries)
        if (entry.editor->isVisible())
            return entry.editor;
    return nullptr;
}

bool ValueEntryRouter::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Only keys that missed the entry arrive here: an entry with the focus
    // takes every key itself.
    auto* entry = openEntry();
    if (entry == nullptr || entry->hasKeyboardFocus (true))
        return false;

    return entry->keyPressed (key);
}

void ValueEntryRouter::mouseDown (const juce::MouseEvent& event)
{
    for (const auto& entry : entries)
    {
        const auto* clicked = event.originalComponent;
        const bool inside = clicked == entry.editor || entry.editor->isParentOf (clicked);
        if (entry.editor->isVisible() && ! inside)
            entry.commit();
    }
}

void ValueEntryRouter::timerCallback()
{
    // Asking for the focus while the host's window holds it only starts a
    // tug of war with the host; once the editor's own window has the focus,
    // the entry's grab succeeds.
    auto* entry = openEntry();
    if (entry == nullptr || entry->hasKeyboardFocus (true))
        return;

    if (auto* peer = root.getPeer(); peer != nullptr && peer->isFocused())
        entry->grabKeyboardFocus();
}
