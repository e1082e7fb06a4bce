/*
 * Tells the host about the single input and output and lets it choose stereo or mono. The choice
 * lives in the stereo flag: selectPortConfig sets it, and portInfo reports from it.
 */
#include "HalvernClap.h"

#include <cstdio>

// The audio ports: one main input and one main output, stereo by default
// or mono, as the VST3 build's layouts allow; the host picks one of the two
// configurations while the plug-in is inactive.

namespace
{
constexpr clap_id stereoConfig = 0;
constexpr clap_id monoConfig = 1;
} // namespace

uint32_t HalvernClap::portCount (bool) const noexcept
{
    // The direction is ignored, since input and output have one port each.
    return 1;
}

bool HalvernClap::portInfo (uint32_t index, bool isInput, clap_audio_port_info_t* info) const noexcept
{
    if (index != 0 || info == nullptr)
        return false;
    *info = {};
    info->id = 0;
    std::snprintf (info->name, sizeof (info->name), "%s", isInput ? "Input" : "Output");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = stereo ? 2 : 1;
    info->port_type = stereo ? CLAP_PORT_STEREO : CLAP_PORT_MONO;
    // Pairs the port with id 0 on the other side, so the host may pass one buffer for both;
    // process then skips its copy when source and destination are equal.
    info->in_place_pair = 0;
    return true;
}

uint32_t HalvernClap::portConfigCount() const noexcept
{
    return 2;
}

bool HalvernClap::portConfigInfo (uint32_t index, clap_audio_ports_config_t* config) const noexcept
{
    if (index > 1 || config == nullptr)
        return false;
    // Index 0 is stereo and index 1 mono, whatever is currently selected.
    const bool isStereo = index == 0;
    *config = {};
    config->id = isStereo ? stereoConfig : monoConfig;
    std::snprintf (config->name, sizeof (config->name), "%s", isStereo ? "Stereo" : "Mono");
    config->input_port_count = 1;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = isStereo ? 2 : 1;
    config->main_input_port_type = isStereo ? CLAP_PORT_STEREO : CLAP_PORT_MONO;
    config->has_main_output = true;
    config->main_output_channel_count = isStereo ? 2 : 1;
    config->main_output_port_type = isStereo ? CLAP_PORT_STEREO : CLAP_PORT_MONO;
    return true;
}

bool HalvernClap::selectPortConfig (clap_id configId) noexcept
{
    // While active, a change would alter the channel count under running audio, so it is refused,
    // as is an unknown id; the earlier choice stays.
    if (active || (configId != stereoConfig && configId != monoConfig))
        return false;
    stereo = configId == stereoConfig;
    return true;
}
