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
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return of (p).init(); };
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

template <typename Extension>
static const Extension* hostExtension (const clap_host_t* host, const char* id)
{
    return host->get_extension != nullptr ? static_cast<const Extension*> (host->get_extension (host, id)) : nullptr;
}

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
    callbackRequested.store (false);
    syncModel();
    if (restartRequested.load() && ! active)
        restartRequested.store (false);
}

void HalvernClap::syncModel()
{
    if (model == nullptr)
        return;
    for (int i = 0; i < ParameterTable::count; ++i)
        if (changedByHost[(size_t) i].exchange (false))
            model->setFromHost (i, currentValues[(size_t) i].load());
}

void HalvernClap::changedOnMainThread (int index, Change change, double value)
{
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
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = change.value;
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

    if (takeAllValues.exchange (false))
    {
        for (int i = 0; i < ParameterTable::count; ++i)
        {
            const MainChange all{ i, Change::value, currentValues[(size_t) i].load() };
            takeValue (i, all.value);
            sendToHost (out, all);
        }
    }
}

void HalvernClap::takeValue (int index, double value) noexcept
{
    if (index == ClapParameterIds::bypassIndex)
        bypassed = value >= 0.5;
    else
        audioValues.set (ParameterTable::parameters[index].id, (float) (value + modulation[(size_t) index]));
}

bool HalvernClap::isModulatable (int index) noexcept
{
    return index >= 0 && index < ParameterTable::count &&
           ParameterTable::parameters[index].text == ParameterTable::TextKind::number;
}

void HalvernClap::applyHostValue (int index, double value) noexcept
{
    if (index == ClapParameterIds::bypassIndex)
    {
        bypassed = value >= 0.5;
        currentValues[(size_t) index].store (bypassed ? 1.0 : 0.0);
        return;
    }

    // The value is the host's; what the chain gets is it plus the
    // modulation, made legal.
    const auto& p = ParameterTable::parameters[index];
    audioValues.set (p.id, (float) (value + modulation[(size_t) index]));
    currentValues[(size_t) index].store (ParameterQueue::legalValue (p, (float) value));
    changedByHost[(size_t) index].store (true);
}

void HalvernClap::applyHostModulation (int index, double amount) noexcept
{
    // A non-destructive offset: get_value(), the editor and the state keep
    // the value itself.
    modulation[(size_t) index] = amount;
    audioValues.set (ParameterTable::parameters[index].id,
                     (float) (currentValues[(size_t) index].load (std::memory_order_relaxed) + amount));
}

void HalvernClap::renderPart (float* left, float* right, uint32_t begin, uint32_t end) noexcept
{
    if (end <= begin)
        return;
    const int n = (int) (end - begin);
    float* const r = right != nullptr ? right + begin : nullptr;
    if (bypassed)
        chain.processBypassed (left + begin, r, n, [this] { audioValues.deliverTo (chain); });
    else
        chain.process (left + begin, r, n, [this] { audioValues.deliverTo (chain); });
}

void HalvernClap::applyInputEvents (const clap_input_events_t* in, uint32_t upTo, uint32_t& next, float* left,
                                    float* right, uint32_t& rendered) noexcept
{
    // Each change lands on its sample: the block is processed up to the
    // event's time, then the event is applied (events come sorted by time).
    const uint32_t count = in != nullptr ? in->size (in) : 0;
    for (; next < count; ++next)
    {
        const clap_event_header_t* header = in->get (in, next);
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID ||
            (header->type != CLAP_EVENT_PARAM_VALUE && header->type != CLAP_EVENT_PARAM_MOD))
            continue;

        const uint32_t time = std::clamp (header->time, rendered, upTo);
        if (left != nullptr && time > rendered)
        {
            renderPart (left, right, rendered, time);
            rendered = time;
        }

        if (header->type == CLAP_EVENT_PARAM_VALUE)
        {
            const auto* event = reinterpret_cast<const clap_event_param_value_t*> (header);
            const int index = ClapParameterIds::indexOf (event->param_id);
            if (index >= 0 && std::isfinite (event->value))
                applyHostValue (index, event->value);
        }
        else
        {
            // Modulation of the whole instance only (an effect has no voices).
            const auto* event = reinterpret_cast<const clap_event_param_mod_t*> (header);
            const int index = ClapParameterIds::indexOf (event->param_id);
            if (isModulatable (index) && event->note_id == -1 && std::isfinite (event->amount))
                applyHostModulation (index, event->amount);
        }
    }
}

void HalvernClap::latencyMayHaveChanged() noexcept
{
    // Latency changes only while inactive in CLAP: the host is asked to
    // deactivate and activate again, and then reads the new one.
    if (chain.latencySamples() != reportedLatency && ! restartRequested.exchange (true))
        host->request_restart (host);
}

clap_process_status HalvernClap::process (const clap_process_t* process) noexcept
{
    const uint32_t frames = process->frames_count;
    float* left = nullptr;
    float* right = nullptr;

    if (process->audio_outputs_count > 0 && process->audio_outputs[0].data32 != nullptr)
    {
        const auto& out = process->audio_outputs[0];
        const auto* in = process->audio_inputs_count > 0 ? &process->audio_inputs[0] : nullptr;
        const uint32_t channels = std::min<uint32_t> (out.channel_count, stereo ? 2u : 1u);
        for (uint32_t c = 0; c < channels; ++c)
        {
            float* const dest = out.data32[c];
            const float* const source =
                in != nullptr && in->data32 != nullptr && c < in->channel_count ? in->data32[c] : nullptr;
            if (source == nullptr)
                std::fill (dest, dest + frames, 0.0f);
            else if (source != dest)
                std::copy (source, source + frames, dest);
        }
        for (uint32_t c = channels; c < out.channel_count; ++c)
            std::fill (out.data32[c], out.data32[c] + frames, 0.0f);

        left = channels > 0 ? out.data32[0] : nullptr;
        right = channels > 1 ? out.data32[1] : nullptr;
    }

    takeMainChanges (process->out_events);

    uint32_t next = 0, rendered = 0;
    applyInputEvents (process->in_events, frames, next, left, right, rendered);
    if (left != nullptr)
        renderPart (left, right, rendered, frames);
    else
        audioValues.deliverTo (chain);

    latencyMayHaveChanged();
    if (! callbackRequested.load (std::memory_order_relaxed))
    {
        for (int i = 0; i < ParameterTable::count; ++i)
            if (changedByHost[(size_t) i].load (std::memory_order_relaxed))
            {
                callbackRequested.store (true);
                host->request_callback (host);
                break;
            }
    }
    return CLAP_PROCESS_CONTINUE;
}

void HalvernClap::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    takeMainChanges (out);
    uint32_t next = 0, rendered = 0;
    applyInputEvents (in, 0, next, nullptr, nullptr, rendered);

    if (active && isAudioThread())
    {
        // Active but not processing: on the audio thread (the host's
        // thread-check says so where it has one), so the chain takes the
        // values now and a change of latency is noticed.
        const ScopedFlushToZero flushToZero;
        audioValues.deliverTo (chain);
        latencyMayHaveChanged();
    }
    else
    {
        syncModel();
    }
}
