#include "HalvernClap.h"

#include <algorithm>
#include <cmath>

// The audio thread's side of the instance: the host's events applied at
// their samples, the block processed in parts between them, and the values
// the chain gets.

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
