/*
 * Runs the editor's life for the host: guiCreate builds it and starts a timer, guiSetParent embeds
 * it, and guiDestroy undoes both. The other calls report failure or do nothing while no editor
 * exists. Timer ticks and descriptor events both end in ClapEditor::dispatch, which keeps JUCE's
 * messages moving on the host's thread.
 */
#include "ClapEditor.h"
#include "ClapModel.h"
#include "HalvernClap.h"
#include "editor/PluginEditor.h"

#include <cstring>

// The gui extension: the JUCE editor embedded in the host's window (X11 on
// Linux, win32 on Windows), sized by the editor's own rules (whole scales of
// its base size, the aspect kept).

namespace
{
#if defined(_WIN32)
constexpr const char* windowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* windowApi = CLAP_WINDOW_API_X11;
#endif
// One tick each 20 ms is about 50 a second, which bounds how often the editor catches up with
// automation.
constexpr uint32_t timerMs = 20;
} // namespace

bool HalvernClap::guiCreate (const char* api, bool isFloating)
{
    if (api == nullptr || std::strcmp (api, windowApi) != 0 || isFloating || model == nullptr)
        return false;
    // A second create keeps the existing editor and its timer, so no second timer is registered.
    if (editor != nullptr)
        return true;
    // The model is synchronised first because the editor is built on its parameters.
    syncModel();
    editor = std::make_unique<ClapEditor> (*this, model->processor());
    if (hostTimers != nullptr && ! hostTimers->register_timer (host, timerMs, &timerId))
        timerId = CLAP_INVALID_ID;
    return true;
}

void HalvernClap::guiDestroy()
{
    if (editor == nullptr)
        return;
    // The timer goes before the editor it serves, and the cleared id makes onTimer ignore a tick
    // that still carries the old one.
    if (timerId != CLAP_INVALID_ID && hostTimers != nullptr)
        hostTimers->unregister_timer (host, timerId);
    timerId = CLAP_INVALID_ID;
    editor.reset();
}

bool HalvernClap::guiGetSize (uint32_t* width, uint32_t* height) const
{
    if (editor == nullptr || width == nullptr || height == nullptr)
        return false;
    *width = (uint32_t) editor->editor().getWidth();
    *height = (uint32_t) editor->editor().getHeight();
    return true;
}

bool HalvernClap::guiAdjustSize (uint32_t* width, uint32_t* height) const
{
    if (editor == nullptr || width == nullptr || height == nullptr)
        return false;
    const auto size = editor->fit (*width, *height);
    *width = (uint32_t) size.getWidth();
    *height = (uint32_t) size.getHeight();
    return true;
}

bool HalvernClap::guiSetSize (uint32_t width, uint32_t height)
{
    if (editor == nullptr)
        return false;
    // The size is fitted again here, so the result can differ from the request if the host did not
    // call guiAdjustSize first.
    editor->setSize (width, height);
    return true;
}

bool HalvernClap::guiSetParent (const clap_window_t* window)
{
    if (editor == nullptr || window == nullptr || std::strcmp (window->api, windowApi) != 0)
        return false;
#if defined(_WIN32)
    return editor->attachTo (window->win32);
#else
    // An X11 window is an integer id, not an address; it is widened to pointer size because JUCE
    // takes native parents as void*.
    return editor->attachTo ((void*) (uintptr_t) window->x11);
#endif
}

bool HalvernClap::guiShow (bool visible)
{
    if (editor == nullptr)
        return false;
    editor->editor().setVisible (visible);
    return true;
}

void HalvernClap::requestResize (uint32_t width, uint32_t height) const
{
    if (hostGui != nullptr)
        hostGui->request_resize (host, width, height);
}

void HalvernClap::onTimer (clap_id id)
{
    if (id != timerId)
        return;
    // The editor follows the host's automation, and JUCE's messages run for
    // hosts that do not watch its descriptors.
    syncModel();
    if (editor != nullptr)
        editor->dispatch (-1);
}

void HalvernClap::onFd (int fd, clap_posix_fd_flags_t)
{
    if (editor != nullptr)
        editor->dispatch (fd);
}
