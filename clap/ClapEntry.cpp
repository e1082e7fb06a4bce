/*
 * Exports the symbol a host looks up after loading the library; from it the host gets the factory
 * by id, reads the one descriptor and creates instances.
 */
#include "ClapIdentity.h"
#include "HalvernClap.h"

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <cstring>

// The CLAP entry point and its plug-in factory: one plug-in, Halvern.

namespace
{
const clap_plugin_factory_t factory = {
    [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, uint32_t index) -> const clap_plugin_descriptor_t*
    { return index == 0 ? &ClapIdentity::descriptor() : nullptr; },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId) -> const clap_plugin_t*
    {
        // All checks come before the allocation, so a refused call leaves nothing to free.
        if (host == nullptr || pluginId == nullptr || std::strcmp (pluginId, ClapIdentity::pluginId) != 0 ||
            ! clap_version_is_compatible (host->clap_version))
            return nullptr;
        return (new HalvernClap (host))->clapPlugin();
    },
};
} // namespace

// A const at namespace scope has internal linkage in C++ by default; the extern declaration makes
// the definition below it visible to the host.
extern "C"
{
#if defined(_WIN32)
    __declspec(dllexport)
#else
    __attribute__ ((visibility ("default")))
#endif
        extern const clap_plugin_entry_t clap_entry;

    const clap_plugin_entry_t clap_entry = {
        CLAP_VERSION_INIT,
        [] (const char*) { return true; },
        [] {},
        [] (const char* factoryId) -> const void*
        { return factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr; },
    };
}
