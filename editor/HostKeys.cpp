#include "HostKeys.h"

#include "X11KeySender.h"

#include <algorithm>

namespace
{
// The X key symbol of a key as the framework's X11 window reports it: the
// extended keys (arrows, Page, Home, End, Delete, function keys) and Tab,
// Return, Escape and Backspace carry the low byte of their symbol, a
// character its code point.
unsigned long keysymOf (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    constexpr int extended = 0x10000000;
    if ((code & extended) != 0)
        return 0xff00ul | (unsigned long) (code & 0xff);
    if (code == 0x08 || code == 0x09 || code == 0x0d || code == 0x1b)
        return 0xff00ul | (unsigned long) code;
    if (code > 0 && code < 0x100)
        return (unsigned long) code;
    return 0x01000000ul | (unsigned long) code;
}
} // namespace

HostKeys::HostKeys (juce::Component& rootComponent, bool embedded)
    : root (rootComponent)
{
#if JUCE_LINUX || JUCE_BSD
    if (embedded)
        sender = X11KeySender::open();
#else
    juce::ignoreUnused (embedded);
#endif
}

HostKeys::~HostKeys()
{
    releaseAll();
}

bool HostKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (sender == nullptr || key.getKeyCode() == juce::KeyPress::tabKey)
        return false;
    auto* peer = root.getPeer();
    const auto window =
        peer != nullptr ? sender->parentOf ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle()) : 0ul;
    if (window == 0)
        return false;

    send (key, window, true);
    const bool alreadyHeld = std::any_of (held.begin(), held.end(), [&key] (const Held& h) { return h.key == key; });
    if (! alreadyHeld)
        held.push_back ({ key, window });
    startTimer (10);

    // Handed on, the key still counts as unused here: nothing else in the
    // window takes it.
    return false;
}

bool HostKeys::keyStateChanged (bool, juce::Component*)
{
    timerCallback();
    return false;
}

// A key handed on is released at the host once the framework sees it up.
void HostKeys::timerCallback()
{
    for (auto h = held.begin(); h != held.end();)
    {
        if (juce::KeyPress::isKeyCurrentlyDown (h->key.getKeyCode()))
        {
            ++h;
            continue;
        }
        send (h->key, h->window, false);
        h = held.erase (h);
    }
    if (held.empty())
        stopTimer();
}

void HostKeys::releaseAll()
{
    for (const auto& h : held)
        send (h.key, h.window, false);
    held.clear();
    stopTimer();
}

void HostKeys::send (const juce::KeyPress& key, unsigned long window, bool press)
{
    const auto modifiers = key.getModifiers();
    sender->send (window, keysymOf (key), { modifiers.isShiftDown(), modifiers.isCtrlDown(), modifiers.isAltDown() },
                  press);
}
