#pragma once

#include <clap/plugin.h>

// What a CLAP host knows the plug-in by. The id is forever: hosts find saved
// projects, presets and automation by it.
namespace ClapIdentity
{
inline constexpr const char* pluginId = "com.tarn-audio.halvern";

// The plug-in's one descriptor (ClapIdentity.cpp).
const clap_plugin_descriptor_t& descriptor();
} // namespace ClapIdentity
