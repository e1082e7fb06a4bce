/*
 * Wraps the JUCE editor so it can live inside a host's window. Construction creates the editor and
 * starts listening to its size; attachTo then gives it a native parent. Sizes travel both ways:
 * setSize brings the host's in, componentMovedOrResized sends a user's drag out, and settingSize
 * stops the first from echoing as the second. On Linux, registered holds the descriptors the host
 * accepted, and dispatch runs JUCE's callbacks for them.
 */
#include "ClapEditor.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#if JUCE_LINUX
#include <poll.h>
#endif

ClapEditor::ClapEditor (HalvernClap& ownerToUse, Template01AudioProcessor& processor)
    : owner (ownerToUse)
{
    // The host's main thread runs JUCE's messages from now on.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    view.reset (static_cast<Template01AudioProcessorEditor*> (processor.createEditorIfNeeded()));
    view->addComponentListener (this);
#if JUCE_LINUX
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
#endif
    registerDescriptors();
}

ClapEditor::~ClapEditor()
{
#if JUCE_LINUX
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
#endif
    unregisterDescriptors();
    view->removeComponentListener (this);
    view.reset();
}

juce::Rectangle<int> ClapEditor::fit (uint32_t width, uint32_t height) const
{
    // The clamp comes before the cast to int: 4294967295 would turn into -1, but is passed on as
    // 65536.
    return view->sizeConstrainer.fitInto (
        { 0, 0, (int) std::min<uint32_t> (width, 1 << 16), (int) std::min<uint32_t> (height, 1 << 16) });
}

void ClapEditor::setSize (uint32_t width, uint32_t height)
{
    const auto size = fit (width, height);
    // The resize calls componentMovedOrResized before setSize returns, so the flag must be up by
    // now; it is restored on leaving the scope.
    const juce::ScopedValueSetter<bool> fromHost (settingSize, true);
    view->setSize (size.getWidth(), size.getHeight());
}

bool ClapEditor::attachTo (void* nativeParent)
{
    view->setVisible (false);
    view->addToDesktop (0, nativeParent);
    view->setVisible (true);
    registerDescriptors();
    return view->getPeer() != nullptr;
}

void ClapEditor::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // The editor's corner was dragged: the host's window follows.
    if (wasResized && ! settingSize)
        owner.requestResize ((uint32_t) view->getWidth(), (uint32_t) view->getHeight());
}

#if JUCE_LINUX
void ClapEditor::fdCallbacksChanged()
{
    registerDescriptors();
}
#endif

void ClapEditor::registerDescriptors()
{
#if JUCE_LINUX
    // Runs from the constructor, attachTo and fdCallbacksChanged, so the old set is dropped first
    // and no descriptor is registered twice.
    unregisterDescriptors();
    if (owner.hostFds == nullptr)
        return;
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (owner.hostFds->register_fd (owner.host, fd, CLAP_POSIX_FD_READ))
            registered.push_back (fd);
#endif
}

void ClapEditor::unregisterDescriptors()
{
#if JUCE_LINUX
    // Without host support the list stays empty, so hostFds is not dereferenced while null.
    for (const int fd : registered)
        owner.hostFds->unregister_fd (owner.host, fd);
    registered.clear();
#endif
}

void ClapEditor::dispatch (int fd)
{
#if JUCE_LINUX
    // Every instance registers JUCE's descriptors, so a descriptor already
    // drained for another is skipped rather than read when empty.
    for (const int candidate : juce::LinuxEventLoopInternal::getRegisteredFds())
    {
        if (fd >= 0 && candidate != fd)
            continue;
        pollfd p{ candidate, POLLIN, 0 };
        // A timeout of 0 makes poll return at once, so the host's main thread does not wait here.
        if (poll (&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (candidate);
    }
#else
    juce::ignoreUnused (fd);
#endif
}
