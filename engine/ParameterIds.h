#pragma once

// String IDs of the plug-in's parameters, as the host, the saved state and
// the editor's attachments know them.
//
// These IDs never change: hosts store automation and saved projects under
// them (a VST3 host under a hash of the ID), and a restored state finds its
// values by them. A renamed ID silently loses every user's setting. The
// rest of each parameter's settings is in ParameterTable.h.
namespace ParameterIds
{
inline constexpr const char* input = "INPUT_ID";
inline constexpr const char* output = "OUTPUT_ID";
inline constexpr const char* boost = "BOOST_ID";
inline constexpr const char* frequency = "FREQUENCY_ID";
inline constexpr const char* drive = "DRIVE_ID";
inline constexpr const char* tone = "TONE_ID";
inline constexpr const char* position = "POSITION_ID";
inline constexpr const char* positionActive = "POSITION_ACTIVE_ID";
inline constexpr const char* style = "STYLE_ID";
inline constexpr const char* link = "LINK_ID";
inline constexpr const char* solo = "SOLO_ID";
} // namespace ParameterIds
