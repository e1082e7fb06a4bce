#pragma once

#include "FloatWav.h"

#include <clap/clap.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

// The suite's own minimal CLAP host: loads a .clap file, creates the one
// plug-in of its factory and drives it as a host does (activate, process
// with events, params, state, latency). It records what the plug-in asks of
// it (restart, callback, flush, rescan). No framework: what it sees is the
// plug-in's C interface alone.
class ClapTestHost
{
public:
    explicit ClapTestHost (const std::string& clapFile);
    ~ClapTestHost();

    // Empty when the file loaded and the plug-in was created and initialised.
    const std::string& problem() const { return error; }

    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_plugin_latency_t* latency = nullptr;
    const clap_plugin_audio_ports_t* ports = nullptr;
    const clap_plugin_audio_ports_config_t* portsConfig = nullptr;
    const clap_plugin_gui_t* gui = nullptr;

    // A parameter change at a sample of the next block.
    struct Change
    {
        uint32_t time;
        clap_id id;
        double value;
        bool modulation = false; // CLAP_EVENT_PARAM_MOD with `value` as its amount
    };

    // Sets values while inactive, through params.flush().
    void flush (const std::vector<Change>& changes);
    bool activate (double rate, uint32_t maxFrames);
    void deactivate();
    // One block in place on `channels` (1 or 2 pointers), with its changes.
    void process (std::vector<float*> channels, uint32_t frames, const std::vector<Change>& changes = {})
    {
        processCounted (std::move (channels), frames, changes, nullptr);
    }
    // The same, with `count (true)` just before the plug-in's process() and
    // `count (false)` just after it.
    void processCounted (std::vector<float*> channels, uint32_t frames, const std::vector<Change>& changes,
                         void (*count) (bool));

    std::vector<unsigned char> saveState() const;
    bool loadState (const std::vector<unsigned char>& bytes) const;
    double value (clap_id id) const;
    clap_id idOf (const char* name) const;

    // Events the plug-in sent in the last process() or flush().
    std::vector<std::pair<uint16_t, clap_id>> sentEvents;

    // What the plug-in registered with the host's posix-fd-support and
    // timer-support, and the sizes it asked its window for.
    std::vector<int> fds;
    std::vector<std::pair<clap_id, uint32_t>> timers;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    // Runs what the plug-in registered for about `ms` milliseconds: its
    // readable descriptors and its due timers, as a host's main loop does.
    void runMainLoop (int ms);

    std::atomic<int> restartRequests{ 0 }, callbackRequests{ 0 }, flushRequests{ 0 }, rescans{ 0 };
    bool activeNow = false;

private:
    void* library = nullptr;
    clap_host_t host{};
    std::string error;
};
