/*
 * Fills the table of C callbacks a CLAP host calls and carries parameter values between the main
 * thread and the audio thread. Values from the host reach the model when syncModel() finds their
 * changedByHost flag set. Changes made on the main thread go through the ring fromMain, which
 * takeMainChanges() empties into the chain's values and, given an output list, into host events.
 * currentValues backs both paths and stands in for the ring after an overflow. init() creates the
 * model, and until then syncModel() does nothing.
 */
#include "HalvernClap.h"

#include "ClapEditor.h"
#include "ClapIdentity.h"
#include "ClapModel.h"

#include <algorithm>
#include <cstring>

HalvernClap::HalvernClap (const clap_host_t* hostToUse)
    : host (hostToUse)
{
    plugin.desc = &ClapIdentity::descriptor();
    // Lambdas without captures convert to plain C function pointers, so each one gets its instance
    // back from this pointer through of().
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return of (p).init(); };
    // The instance deletes itself, so it has to come from new, and p, which points into it,
    // dangles afterwards.
    plugin.destroy = [] (const clap_plugin_t* p) { delete &of (p); };
    plugin.activate = [] (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    { return of (p).activate (rate, minFrames, maxFrames); };
    plugin.deactivate = [] (const clap_plugin_t* p) { of (p).deactivate(); };
    plugin.start_processing = [] (const clap_plugin_t* p) { return of (p).startProcessing(); };
    plugin.stop_processing = [] (const clap_plugin_t* p) { of (p).stopProcessing(); };
    plugin.reset = [] (const clap_plugin_t* p) { of (p).reset(); };
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* process) { return of (p).process (process); };
    plugin.get_extension = [] (const clap_plugin_t* p, const char* id) { return of (p).getExtension (id); };
    plugin.on_main_thread = [] (const clap_plugin_t* p) { of (p).onMainThread(); };

    for (int i = 0; i < ClapParameterIds::count; ++i)
    {
        currentValues[(size_t) i].store (
            i == ClapParameterIds::bypassIndex ? 0.0 : ParameterTable::parameters[i].defaultValue);
        changedByHost[(size_t) i].store (false);
    }
}

HalvernClap::~HalvernClap()
{
    guiDestroy();
    // The model goes before the JUCE library it holds is shut down.
    model.reset();
}

// Null when the host lacks the extension, so every use of the result has to test it first.
template <typename Extension>
static const Extension* hostExtension (const clap_host_t* host, const char* id)
{
    return host->get_extension != nullptr ? static_cast<const Extension*> (host->get_extension (host, id)) : nullptr;
}

// CLAP forbids asking for host extensions before init(), which is why the constructor leaves them
// null.
bool HalvernClap::init()
{
    hostParams = hostExtension<clap_host_params_t> (host, CLAP_EXT_PARAMS);
    hostLatency = hostExtension<clap_host_latency_t> (host, CLAP_EXT_LATENCY);
    hostGui = hostExtension<clap_host_gui_t> (host, CLAP_EXT_GUI);
    hostTimers = hostExtension<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
    hostFds = hostExtension<clap_host_posix_fd_support_t> (host, CLAP_EXT_POSIX_FD_SUPPORT);
    hostThreads = hostExtension<clap_host_thread_check_t> (host, CLAP_EXT_THREAD_CHECK);
    hostState = hostExtension<clap_host_state_t> (host, CLAP_EXT_STATE);

    model = std::make_unique<ClapModel> (*this);
    return true;
}

bool HalvernClap::isAudioThread() const noexcept
{
    if (hostThreads != nullptr && hostThreads->is_audio_thread != nullptr)
        return hostThreads->is_audio_thread (host);
    return active;
}

bool HalvernClap::activate (double sampleRate, uint32_t, uint32_t maxFrames)
{
    if (active || sampleRate <= 0.0 || maxFrames == 0)
        return false;

    // Changes of the main thread not yet taken: the audio thread is not
    // running, so this thread takes them (the host heard of the editor's
    // through request_flush and flush()).
    takeMainChanges (nullptr);
    syncModel();
    // The callback hands audioValues to the chain, so the pending changes have to be taken before
    // this call; the latency is read after it because it can depend on those values.
    chain.prepare (sampleRate, (int) maxFrames, [this] { audioValues.deliverTo (chain); });
    reportedLatency = chain.latencySamples();
    restartRequested.store (false);
    active = true;
    return true;
}

void HalvernClap::deactivate()
{
    active = false;
}

bool HalvernClap::startProcessing() noexcept
{
    processing.store (true);
    return true;
}

void HalvernClap::stopProcessing() noexcept
{
    processing.store (false);
}

void HalvernClap::reset() noexcept {}

void HalvernClap::onMainThread()
{
    // Cleared before the sync, so that a request raised meanwhile is not wiped out.
    callbackRequested.store (false);
    syncModel();
    if (restartRequested.load() && ! active)
        restartRequested.store (false);
}

void HalvernClap::syncModel()
{
    if (model == nullptr)
        return;
    // exchange() clears the flag before the value is read: a change flagged after that waits for
    // the next call instead of being lost.
    for (int i = 0; i < ParameterTable::count; ++i)
        if (changedByHost[(size_t) i].exchange (false))
            model->setFromHost (i, currentValues[(size_t) i].load());
}

void HalvernClap::changedOnMainThread (int index, Change change, double value)
{
    // Stored before the push, so that the value can still be found here if the ring turns out to
    // be full.
    if (change == Change::value || change == Change::restored)
        currentValues[(size_t) index].store (value);

    if (! active)
    {
        // No audio thread: the values are taken here, and the editor's
        // changes reach the host through flush().
        if (change == Change::value || change == Change::restored)
            takeValue (index, value);
        if (change != Change::restored && ! fromMain.push ({ index, change, value }))
            takeAllValues.store (true);
    }
    else if (! fromMain.push ({ index, change, value }))
    {
        takeAllValues.store (true);
    }

    // A host that is not processing makes no process() calls, so it is asked for a flush to
    // collect the change.
    if (change != Change::restored && hostParams != nullptr && ! processing.load())
        hostParams->request_flush (host);
}

void HalvernClap::sendToHost (const clap_output_events_t* out, const MainChange& change) noexcept
{
    if (out == nullptr || change.change == Change::restored)
        return;

    const clap_id id = ClapParameterIds::idOf (change.index);
    if (change.change == Change::value)
    {
        clap_event_param_value_t event{};
        event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        event.param_id = id;
        // In CLAP, -1 is the wildcard: the value holds for every note, port, channel and key.
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = change.value;
        // try_push copies the event, so a local variable is enough.
        out->try_push (out, &event.header);
    }
    else
    {
        clap_event_param_gesture_t event{};
        event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID,
                         (uint16_t) (change.change == Change::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                           : CLAP_EVENT_PARAM_GESTURE_END),
                         0 };
        event.param_id = id;
        out->try_push (out, &event.header);
    }
}

void HalvernClap::takeMainChanges (const clap_output_events_t* out) noexcept
{
    MainChange change;
    while (fromMain.pop (change))
    {
        if (change.change == Change::value || change.change == Change::restored)
            takeValue (change.index, change.value);
        if (out != nullptr)
            sendToHost (out, change);
    }

    // Checked after the ring is empty, so that older entries cannot overwrite newer values. With
    // 1024 changes waiting, a further one setting 0.7 is not queued; the loop above applies the
    // 1024, then 0.7 is read from currentValues.
    if (takeAllValues.exchange (false))
    {
        for (int i = 0; i < ParameterTable::count; ++i)
        {
            // The flag does not tell which change was dropped, so each table parameter is taken
            // and sent as a value.
            const MainChange all{ i, Change::value, currentValues[(size_t) i].load() };
            takeValue (i, all.value);
            sendToHost (out, all);
        }
    }
}
