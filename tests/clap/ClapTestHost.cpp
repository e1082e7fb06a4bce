/*
 * Opens a CLAP library, creates its plug-in and calls it through the C interface, while the static
 * tables below answer the plug-in's calls to the host. The constructor goes from library to entry,
 * factory, plug-in and extensions, and stops with a text in `error` at the first step that fails.
 * Callbacks reach their ClapTestHost through host_data and count or store the requests the tests
 * look at; runMainLoop() then serves the stored descriptors and timers. flush() and
 * processCounted() turn changes into CLAP events and gather the plug-in's answers in sentEvents.
 * States pass through streams that move only a few bytes per call.
 */
#include "ClapTestHost.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <poll.h>
#endif

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstring>

namespace
{
ClapTestHost& hostOf (const clap_host_t* h)
{
    return *static_cast<ClapTestHost*> (h->host_data);
}

// Lambdas without captures convert to the plain function pointers CLAP expects. They are matched
// by position, so their order must stay that of the struct's members.
const clap_host_params_t hostParams = {
    [] (const clap_host_t* h, clap_param_rescan_flags) { ++hostOf (h).rescans; },
    [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
    [] (const clap_host_t* h) { ++hostOf (h).flushRequests; },
};
// The flags are ignored: runMainLoop() watches each stored descriptor for reading.
const clap_host_posix_fd_support_t hostFds = {
    [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t) -> bool
    {
        hostOf (h).fds.push_back (fd);
        return true;
    },
    [] (const clap_host_t*, int, clap_posix_fd_flags_t) { return true; },
    [] (const clap_host_t* h, int fd) -> bool
    {
        auto& fds = hostOf (h).fds;
        const auto found = std::find (fds.begin(), fds.end(), fd);
        // An unknown descriptor is reported as false and leaves the list alone.
        if (found == fds.end())
            return false;
        fds.erase (found);
        return true;
    },
};
const clap_host_timer_support_t hostTimers = {
    [] (const clap_host_t* h, uint32_t period, clap_id* id) -> bool
    {
        // The counter is shared by all hosts in the program, so ids are not reused between
        // instances: if one host hands out 1 and 2, the next host starts at 3.
        static clap_id next = 1;
        *id = next++;
        hostOf (h).timers.emplace_back (*id, period);
        return true;
    },
    [] (const clap_host_t* h, clap_id id) -> bool
    {
        auto& timers = hostOf (h).timers;
        const auto size = timers.size();
        // The size before and after tells whether the id was registered, which is the result the
        // plug-in gets.
        timers.erase (std::remove_if (timers.begin(), timers.end(), [id] (auto& t) { return t.first == id; }),
                      timers.end());
        return timers.size() != size;
    },
};
// A resize is accepted but only recorded, for a test to read; requests to show or hide the window
// are turned down.
const clap_host_gui_t hostGui = {
    [] (const clap_host_t*) {},
    [] (const clap_host_t* h, uint32_t width, uint32_t height) -> bool
    {
        hostOf (h).resizeRequests.emplace_back (width, height);
        return true;
    },
    [] (const clap_host_t*) { return false; },
    [] (const clap_host_t*) { return false; },
    [] (const clap_host_t*, bool) {},
};
// The callback does nothing, but the table must exist for the plug-in to find the extension in
// get_extension().
const clap_host_latency_t hostLatency = { [] (const clap_host_t*) {} };
const clap_host_state_t hostState = { [] (const clap_host_t*) {} };

// Value and modulation events share their layout up to the value.
static_assert (sizeof (clap_event_param_value_t) == sizeof (clap_event_param_mod_t));
// Owns the events of one call. The plug-in gets pointers into this vector, so it must not change
// until that call returns.
struct EventList
{
    std::vector<clap_event_param_value_t> events;
};

// Points at the host's sentEvents and does not own it.
struct OutputList
{
    std::vector<std::pair<uint16_t, clap_id>>* sent;
};
} // namespace

// A failure does not throw. Look at problem() before calling anything else, since the pointers
// after the failed step are still null.
ClapTestHost::ClapTestHost (const std::string& clapFile)
{
    host.clap_version = CLAP_VERSION;
    // Lets the callbacks find this object. The plug-in keeps the address of `host`, so the object
    // has to stay in place for as long as the plug-in lives.
    host.host_data = this;
    host.name = "halvern-clap-test-host";
    host.vendor = "Tarn Audio";
    host.url = "";
    host.version = "1";
    host.get_extension = [] (const clap_host_t*, const char* id) -> const void*
    {
        if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
            return &hostParams;
        if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)
            return &hostLatency;
        if (std::strcmp (id, CLAP_EXT_STATE) == 0)
            return &hostState;
        if (std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
            return &hostFds;
        if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0)
            return &hostTimers;
        if (std::strcmp (id, CLAP_EXT_GUI) == 0)
            return &hostGui;
        // Null tells the plug-in that the host does not support the extension.
        return nullptr;
    };
    host.request_restart = [] (const clap_host_t* h) { ++hostOf (h).restartRequests; };
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t* h) { ++hostOf (h).callbackRequests; };

#if defined(_WIN32)
    library = LoadLibraryA (clapFile.c_str());
    if (library == nullptr)
    {
        error = "LoadLibrary failed with error " + std::to_string (GetLastError());
        return;
    }
    entry =
        reinterpret_cast<const clap_plugin_entry_t*> (GetProcAddress (static_cast<HMODULE> (library), "clap_entry"));
#else
    // RTLD_NOW makes a missing symbol fail here and not in the middle of a test. RTLD_LOCAL keeps
    // the library's symbols from being used to resolve those of libraries loaded later.
    library = dlopen (clapFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = std::string ("dlopen: ") + dlerror();
        return;
    }
    // clap_entry is a struct exported as data, not a function, so its address is used directly.
    entry = static_cast<const clap_plugin_entry_t*> (dlsym (library, "clap_entry"));
#endif
    // The entry has to be initialised before it is asked for a factory.
    if (entry == nullptr || ! entry->init (clapFile.c_str()))
    {
        error = "no clap_entry, or its init failed";
        return;
    }
    factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr || factory->get_plugin_count (factory) != 1)
    {
        error = "no factory with one plug-in";
        return;
    }
    plugin = factory->create_plugin (factory, &host, factory->get_plugin_descriptor (factory, 0)->id);
    if (plugin == nullptr || ! plugin->init (plugin))
    {
        error = "the plug-in was not created or its init failed";
        return;
    }
    // Extensions may be queried only once the plug-in's init() has succeeded.
    params = static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
    state = static_cast<const clap_plugin_state_t*> (plugin->get_extension (plugin, CLAP_EXT_STATE));
    latency = static_cast<const clap_plugin_latency_t*> (plugin->get_extension (plugin, CLAP_EXT_LATENCY));
    ports = static_cast<const clap_plugin_audio_ports_t*> (plugin->get_extension (plugin, CLAP_EXT_AUDIO_PORTS));
    portsConfig = static_cast<const clap_plugin_audio_ports_config_t*> (
        plugin->get_extension (plugin, CLAP_EXT_AUDIO_PORTS_CONFIG));
    gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
    // Only these four are required. portsConfig and gui may stay null, so a test that uses them
    // has to check first.
    if (params == nullptr || state == nullptr || latency == nullptr || ports == nullptr)
        error = "the plug-in lacks params, state, latency or audio-ports";
}

// Takes things down in the reverse order of their creation. The library goes last because
// destroy() and deinit() run code inside it.
ClapTestHost::~ClapTestHost()
{
    if (plugin != nullptr)
    {
        if (activeNow)
            deactivate();
        plugin->destroy (plugin);
    }
    if (entry != nullptr)
        entry->deinit();
#if defined(_WIN32)
    if (library != nullptr)
        FreeLibrary (static_cast<HMODULE> (library));
#else
    if (library != nullptr)
        dlclose (library);
#endif
}

// The result only points at `list`, which must outlive each call that uses it.
static clap_input_events_t inputEvents (EventList& list)
{
    clap_input_events_t in{};
    in.ctx = &list;
    in.size = [] (const clap_input_events_t* l) { return (uint32_t) static_cast<EventList*> (l->ctx)->events.size(); };
    in.get = [] (const clap_input_events_t* l, uint32_t i) -> const clap_event_header_t*
    { return &static_cast<EventList*> (l->ctx)->events[i].header; };
    return in;
}

// Keeps the order of `changes`. CLAP wants events sorted by time, so callers list them with rising
// sample positions.
static EventList eventsOf (const std::vector<ClapTestHost::Change>& changes)
{
    EventList list;
    for (const auto& c : changes)
    {
        clap_event_param_value_t e{};
        // A modulation travels in the same struct with another type; the plug-in then reads
        // `value` as the amount, which the size check above guards.
        e.header = { sizeof (e), c.time, CLAP_CORE_EVENT_SPACE_ID,
                     (uint16_t) (c.modulation ? CLAP_EVENT_PARAM_MOD : CLAP_EVENT_PARAM_VALUE), 0 };
        e.param_id = c.id;
        // -1 in note, port, channel and key is CLAP's wildcard: the change applies to the whole
        // plug-in and not to one voice.
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = c.value;
        list.events.push_back (e);
    }
    return list;
}

static clap_output_events_t outputEvents (OutputList& list)
{
    clap_output_events_t out{};
    out.ctx = &list;
    // Stores only type and parameter id, as the event is not valid after the call. Gestures use a
    // different struct, hence the second cast; other event types are kept with CLAP_INVALID_ID.
    out.try_push = [] (const clap_output_events_t* l, const clap_event_header_t* e)
    {
        clap_id id = CLAP_INVALID_ID;
        if (e->type == CLAP_EVENT_PARAM_VALUE)
            id = reinterpret_cast<const clap_event_param_value_t*> (e)->param_id;
        else if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END)
            id = reinterpret_cast<const clap_event_param_gesture_t*> (e)->param_id;
        static_cast<OutputList*> (l->ctx)->sent->emplace_back (e->type, id);
        return true;
    };
    return out;
}

void ClapTestHost::flush (const std::vector<Change>& changes)
{
    // Starts afresh, so that the list holds the answers to this call alone.
    sentEvents.clear();
    auto list = eventsOf (changes);
    OutputList sent{ &sentEvents };
    const auto in = inputEvents (list);
    const auto out = outputEvents (sent);
    params->flush (plugin, &in, &out);
}

bool ClapTestHost::activate (double rate, uint32_t maxFrames)
{
    // Blocks may then have 1 to maxFrames frames. start_processing() runs only if activate()
    // succeeded.
    activeNow = plugin->activate (plugin, rate, 1, maxFrames) && plugin->start_processing (plugin);
    return activeNow;
}

void ClapTestHost::deactivate()
{
    // Processing has to stop before the plug-in may be deactivated.
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    activeNow = false;
}

void ClapTestHost::processCounted (std::vector<float*> channels, uint32_t frames, const std::vector<Change>& changes,
                                   void (*count) (bool))
{
    sentEvents.clear();
    auto list = eventsOf (changes);
    OutputList sent{ &sentEvents };
    const auto in = inputEvents (list);
    const auto out = outputEvents (sent);

    clap_audio_buffer_t input{}, output{};
    input.data32 = channels.data();
    input.channel_count = (uint32_t) channels.size();
    // Input and output share the same channel pointers, so the plug-in works in place and
    // overwrites the caller's samples.
    output = input;

    clap_process_t p{};
    // -1 means that the host offers no steady sample clock.
    p.steady_time = -1;
    p.frames_count = frames;
    p.audio_inputs = &input;
    p.audio_outputs = &output;
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    p.in_events = &in;
    p.out_events = &out;
    // The event lists and buffers are already built at this point, so building them is not
    // counted.
    if (count != nullptr)
        count (true);
    plugin->process (plugin, &p);
    if (count != nullptr)
        count (false);
}

void ClapTestHost::runMainLoop (int ms)
{
    const auto* fdSupport =
        static_cast<const clap_plugin_posix_fd_support_t*> (plugin->get_extension (plugin, CLAP_EXT_POSIX_FD_SUPPORT));
    const auto* timerSupport =
        static_cast<const clap_plugin_timer_support_t*> (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    // Set to now, so registered timers fire in the first pass.
    auto nextTimer = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end)
    {
#if ! defined(_WIN32)
        // Rebuilt in each pass, since on_fd() and on_timer() may register or remove descriptors
        // while this list is being walked.
        std::vector<pollfd> watched;
        for (const int fd : fds)
            watched.push_back ({ fd, POLLIN, 0 });
        // Waits 5 ms at most, so that the timers and the end time are looked at again even if no
        // descriptor becomes ready. With no descriptors it is just a short sleep.
        poll (watched.data(), watched.size(), 5);
        for (const auto& w : watched)
            if ((w.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && fdSupport != nullptr)
                fdSupport->on_fd (plugin, w.fd, CLAP_POSIX_FD_READ);
#else
        (void) fdSupport;
        Sleep (5);
#endif
        if (std::chrono::steady_clock::now() >= nextTimer && timerSupport != nullptr)
        {
            // A copy, because on_timer() may register or remove timers, which would invalidate the
            // loop over the member.
            const auto due = timers;
            for (const auto& t : due)
                timerSupport->on_timer (plugin, t.first);
            // The timers share one beat of about 20 ms; the period stored with each is not used
            // here.
            nextTimer = std::chrono::steady_clock::now() + std::chrono::milliseconds (20);
        }
    }
}

std::vector<unsigned char> ClapTestHost::saveState() const
{
    std::vector<unsigned char> bytes;
    clap_ostream_t stream{};
    stream.ctx = &bytes;
    stream.write = [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
    {
        auto* b = static_cast<std::vector<unsigned char>*> (s->ctx);
        const auto* d = static_cast<const unsigned char*> (data);
        // Short writes, as a host may make them.
        const uint64_t n = size > 100 ? 100 : size;
        // Takes 100 bytes at most and reports how many. A plug-in saving 250 bytes in one go must
        // call again for the rest: 100, 100, 50.
        b->insert (b->end(), d, d + n);
        return (int64_t) n;
    };
    // An empty result means that saving failed, which is why tests check for it; bytes written
    // before the failure are dropped.
    if (! state->save (plugin, &stream))
        return {};
    return bytes;
}

bool ClapTestHost::loadState (const std::vector<unsigned char>& bytes) const
{
    struct Reader
    {
        const std::vector<unsigned char>* bytes;
        size_t at = 0;
    } reader{ &bytes };
    clap_istream_t stream{};
    stream.ctx = &reader;
    stream.read = [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t
    {
        auto* r = static_cast<Reader*> (s->ctx);
        uint64_t n = std::min<uint64_t> (size, r->bytes->size() - r->at);
        // Short reads too, of an odd size: a 200-byte state arrives as 77, 77 and 46 bytes, then 0
        // for its end. The plug-in has to go on reading until it gets 0.
        n = std::min<uint64_t> (n, 77);
        std::memcpy (data, r->bytes->data() + r->at, n);
        r->at += n;
        return (int64_t) n;
    };
    return state->load (plugin, &stream);
}

double ClapTestHost::value (clap_id id) const
{
    // Stays in place if the plug-in does not know the id and writes nothing, so that a comparison
    // with a real value fails.
    double v = -1.0e300;
    params->get_value (plugin, id, &v);
    return v;
}

// Goes through the parameters in index order and compares the full name, case included.
// CLAP_INVALID_ID means that none matched.
clap_id ClapTestHost::idOf (const char* name) const
{
    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        clap_param_info_t info{};
        if (params->get_info (plugin, i, &info) && std::strcmp (info.name, name) == 0)
            return info.id;
    }
    return CLAP_INVALID_ID;
}
