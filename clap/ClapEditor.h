#pragma once

#include "HalvernClap.h"

#include <juce_audio_processors/juce_audio_processors.h>
#if JUCE_LINUX
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include <vector>

class Template01AudioProcessor;
class Template01AudioProcessorEditor;

// The plug-in's JUCE editor in the host's window, and JUCE's message loop
// run on the host's main thread: on Linux every file descriptor JUCE listens
// on (its message queue, the X display) is handed to the host through
// posix-fd-support, and a timer of timer-support looks at them too, for
// hosts without the former.
class ClapEditor : private juce::ComponentListener
#if JUCE_LINUX
    ,
                   private juce::LinuxEventLoopInternal::Listener
#endif
{
public:
    ClapEditor (HalvernClap& owner, Template01AudioProcessor& processor);
    ~ClapEditor() override;

    Template01AudioProcessorEditor& editor() const noexcept { return *view; }

    // The size the editor's own rules give the largest panel inside w × h.
    juce::Rectangle<int> fit (uint32_t width, uint32_t height) const;
    void setSize (uint32_t width, uint32_t height);
    bool attachTo (void* nativeParent);

    // JUCE's callbacks for one descriptor when it is readable (never
    // blocks); with -1, for every descriptor that is.
    void dispatch (int fd);

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
#if JUCE_LINUX
    void fdCallbacksChanged() override;
#endif
    void registerDescriptors();
    void unregisterDescriptors();

    HalvernClap& owner;
    std::unique_ptr<Template01AudioProcessorEditor> view;
    std::vector<int> registered;
    bool settingSize = false;
};
