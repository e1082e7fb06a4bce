/*
 * Supplies the descriptor by which hosts list the plug-in, built once on first use and shared by
 * its callers.
 */
#include "ClapIdentity.h"

#include <clap/plugin-features.h>

#ifndef HALVERN_VERSION
#error "HALVERN_VERSION must be defined by the build"
#endif

namespace ClapIdentity
{
const clap_plugin_descriptor_t& descriptor()
{
    // The nullptr marks the end of the list for the host; the array is static because the
    // descriptor keeps a pointer to it.
    static const char* const features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DISTORTION,
                                            CLAP_PLUGIN_FEATURE_STEREO, CLAP_PLUGIN_FEATURE_MONO, nullptr };
    static const clap_plugin_descriptor_t value = {
        CLAP_VERSION_INIT,
        pluginId,
        "Halvern",
        "Tarn Audio",
        "",
        "",
        "",
        HALVERN_VERSION,
        "Bass enhancer: harmonics of the low end, so that bass reads on small speakers",
        features,
    };
    return value;
}
} // namespace ClapIdentity
