/*
 * Connects CLAP's C interface to the C++ instance. A host asks getExtension for a table by its id,
 * then calls the table's functions with the plug-in pointer, from which self finds the HalvernClap
 * to forward to. The tables are constants without state of their own, so one set serves all
 * instances.
 */
#include "HalvernClap.h"

#include <cstring>

// The extensions the plug-in offers, each a table of functions that forward
// to the instance.

namespace
{
// Shortens the lookup in the tables below; p must be a plug-in struct that belongs to a
// HalvernClap, because the result is a reference and cannot report failure.
HalvernClap& self (const clap_plugin_t* p)
{
    return HalvernClap::of (p);
}

// The initialisers are positional, so their order has to follow CLAP's struct. The count includes
// bypass: 11 table parameters make 12.
const clap_plugin_params_t paramsExtension = {
    [] (const clap_plugin_t*) -> uint32_t { return (uint32_t) ClapParameterIds::count; },
    [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) { return self (p).paramInfo (index, info); },
    [] (const clap_plugin_t* p, clap_id id, double* value) { return self (p).paramValue (id, value); },
    [] (const clap_plugin_t* p, clap_id id, double value, char* text, uint32_t capacity)
    { return self (p).valueToText (id, value, text, capacity); },
    [] (const clap_plugin_t* p, clap_id id, const char* text, double* value)
    { return self (p).textToValue (id, text, value); },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    { self (p).flush (in, out); },
};

const clap_plugin_state_t stateExtension = {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream) { return self (p).saveState (stream); },
    [] (const clap_plugin_t* p, const clap_istream_t* stream) { return self (p).loadState (stream); },
};

const clap_plugin_latency_t latencyExtension = {
    [] (const clap_plugin_t* p) { return self (p).latency(); },
};

// The port count takes no index, while the info call gets both index and direction, since inputs
// and outputs are numbered separately in CLAP.
const clap_plugin_audio_ports_t audioPortsExtension = {
    [] (const clap_plugin_t* p, bool isInput) { return self (p).portCount (isInput); },
    [] (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
    { return self (p).portInfo (index, isInput, info); },
};

const clap_plugin_audio_ports_config_t audioPortsConfigExtension = {
    [] (const clap_plugin_t* p) { return self (p).portConfigCount(); },
    [] (const clap_plugin_t* p, uint32_t index, clap_audio_ports_config_t* config)
    { return self (p).portConfigInfo (index, config); },
    [] (const clap_plugin_t* p, clap_id id) { return self (p).selectPortConfig (id); },
};

// Only embedded windows are offered, so the two calls that serve floating windows, the transient
// parent and the suggested title, do nothing.
const clap_plugin_gui_t guiExtension = {
    [] (const clap_plugin_t*, const char* api, bool isFloating)
    {
#if defined(_WIN32)
        // The same test is repeated in guiCreate, so a host that skips this question is still
        // refused there.
        return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_WIN32) == 0 && ! isFloating;
#else
        return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! isFloating;
#endif
    },
    [] (const clap_plugin_t*, const char** api, bool* isFloating)
    {
#if defined(_WIN32)
        *api = CLAP_WINDOW_API_WIN32;
#else
        *api = CLAP_WINDOW_API_X11;
#endif
        *isFloating = false;
        // The answer does not depend on an editor existing, so a host may ask before it creates
        // the GUI.
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool isFloating) { return self (p).guiCreate (api, isFloating); },
    [] (const clap_plugin_t* p) { self (p).guiDestroy(); },
    // The window's sizes are physical pixels on X11 and win32, and JUCE
    // takes the desktop's scale itself: the host's scale is left to it.
    [] (const clap_plugin_t*, double) { return false; },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height) { return self (p).guiGetSize (width, height); },
    [] (const clap_plugin_t*) { return true; },
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        // The ratio is simply the editor's current size: 800 by 400 is handed over as 800:400,
        // which a host reads as 2:1. Without an editor guiGetSize fails, and so does this call.
        if (hints == nullptr || ! self (p).guiGetSize (&hints->aspect_ratio_width, &hints->aspect_ratio_height))
            return false;
        hints->can_resize_horizontally = true;
        hints->can_resize_vertically = true;
        // This is a hint for the host's own dragging; guiAdjustSize and guiSetSize still run sizes
        // through the editor's rules.
        hints->preserve_aspect_ratio = true;
        return true;
    },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height) { return self (p).guiAdjustSize (width, height); },
    [] (const clap_plugin_t* p, uint32_t width, uint32_t height) { return self (p).guiSetSize (width, height); },
    [] (const clap_plugin_t* p, const clap_window_t* window) { return self (p).guiSetParent (window); },
    [] (const clap_plugin_t*, const clap_window_t*) { return false; },
    [] (const clap_plugin_t*, const char*) {},
    [] (const clap_plugin_t* p) { return self (p).guiShow (true); },
    [] (const clap_plugin_t* p) { return self (p).guiShow (false); },
};

// The id passed on is the one the host gave when guiCreate registered the timer; onTimer compares
// it before acting.
const clap_plugin_timer_support_t timerSupportExtension = {
    [] (const clap_plugin_t* p, clap_id id) { self (p).onTimer (id); },
};

// The flags reach onFd but are not used there: dispatch polls the descriptor itself to see what is
// pending.
const clap_plugin_posix_fd_support_t fdSupportExtension = {
    [] (const clap_plugin_t* p, int fd, clap_posix_fd_flags_t flags) { self (p).onFd (fd, flags); },
};
} // namespace

// The host may keep the returned pointer, as the tables have static storage. An id that matches
// none of the comparisons gives nullptr, CLAP's way of saying that an extension is not supported.
const void* HalvernClap::getExtension (const char* id) const noexcept
{
    if (id == nullptr)
        return nullptr;
    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &paramsExtension;
    if (std::strcmp (id, CLAP_EXT_STATE) == 0)
        return &stateExtension;
    if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)
        return &latencyExtension;
    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS) == 0)
        return &audioPortsExtension;
    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS_CONFIG) == 0)
        return &audioPortsConfigExtension;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0)
        return &guiExtension;
    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &timerSupportExtension;
#if ! defined(_WIN32)
    // Descriptors exist only on the POSIX side, so on Windows this id falls through to nullptr and
    // the timer alone drives onTimer.
    if (std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
        return &fdSupportExtension;
#endif
    return nullptr;
}
