#pragma once

#include "ClapParameterIds.h"
#include "SpscRing.h"
#include "engine/ParameterQueue.h"
#include "engine/SignalChain.h"

#include <clap/clap.h>

#include <array>
#include <atomic>
#include <memory>

class ClapEditor;
class ClapModel;

// One instance of the CLAP plug-in: the signal chain and its parameter
// values on the audio thread, driven by the host's events; the JUCE
// processor object as the editor's model and the state's reader and writer
// on the main thread (ClapModel).
//
// Where each value lives:
// - `audioValues` (audio thread, or the main thread while inactive): the
//   values the chain gets, delivered at the start of each part of a block;
// - `currentValues` (any thread): the latest value of each parameter,
//   whoever set it, for get_value();
// - the model's parameter tree (main thread): what the editor shows and the
//   state saves. Host changes reach it through `changedByHost`, taken up on
//   the main thread (syncModel()); the editor's changes go to the audio
//   thread through `fromMain`, and on to the host as output events.
class HalvernClap
{
public:
    HalvernClap (const clap_host_t* host);
    ~HalvernClap();

    const clap_plugin_t* clapPlugin() const noexcept { return &plugin; }
    static HalvernClap& of (const clap_plugin_t* p) noexcept { return *static_cast<HalvernClap*> (p->plugin_data); }

    // clap_plugin
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing() noexcept;
    void stopProcessing() noexcept;
    void reset() noexcept;
    clap_process_status process (const clap_process_t* process) noexcept;
    const void* getExtension (const char* id) const noexcept;
    void onMainThread();

    // params (ClapParams.cpp)
    bool paramInfo (uint32_t index, clap_param_info_t* info) const noexcept;
    bool paramValue (clap_id id, double* value) const noexcept;
    bool valueToText (clap_id id, double value, char* text, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double* value) const;
    void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

    // state (ClapState.cpp)
    bool saveState (const clap_ostream_t* stream);
    bool loadState (const clap_istream_t* stream);

    // latency and ports (ClapPorts.cpp)
    uint32_t latency() const noexcept { return (uint32_t) reportedLatency; }
    uint32_t portCount (bool isInput) const noexcept;
    bool portInfo (uint32_t index, bool isInput, clap_audio_port_info_t* info) const noexcept;
    uint32_t portConfigCount() const noexcept;
    bool portConfigInfo (uint32_t index, clap_audio_ports_config_t* config) const noexcept;
    bool selectPortConfig (clap_id configId) noexcept;

    // gui (ClapGui.cpp)
    bool guiCreate (const char* api, bool isFloating);
    void guiDestroy();
    bool guiGetSize (uint32_t* width, uint32_t* height) const;
    bool guiAdjustSize (uint32_t* width, uint32_t* height) const;
    bool guiSetSize (uint32_t width, uint32_t height);
    bool guiSetParent (const clap_window_t* window);
    bool guiShow (bool visible);
    void onTimer (clap_id timerId);
    void onFd (int fd, clap_posix_fd_flags_t flags);

    // Called by the model when the editor changes a value or starts or ends
    // a gesture (main thread).
    enum class Change : uint8_t
    {
        value,        // sent on to the host
        gestureBegin, // sent on to the host
        gestureEnd,   // sent on to the host
        restored      // a value of a restored state: the host rescans instead
    };
    void changedOnMainThread (int index, Change change, double value);

    // The host's side, for the editor's resizing (ClapGui.cpp).
    void requestResize (uint32_t width, uint32_t height) const;

    const clap_host_t* const host;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_latency_t* hostLatency = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    const clap_host_timer_support_t* hostTimers = nullptr;
    const clap_host_posix_fd_support_t* hostFds = nullptr;
    const clap_host_thread_check_t* hostThreads = nullptr;
    const clap_host_state_t* hostState = nullptr;

private:
    struct MainChange
    {
        int index = 0;
        Change change = Change::value;
        double value = 0.0;
    };

    bool isAudioThread() const noexcept;
    // The part [begin, end) of the block, processed or bypassed.
    void renderPart (float* left, float* right, uint32_t begin, uint32_t end) noexcept;
    void applyHostValue (int index, double value) noexcept;
    void applyHostModulation (int index, double amount) noexcept;
    // The number parameters take the host's modulation; the switches and
    // Style do not (a modulated Position active would move the latency).
    static bool isModulatable (int index) noexcept;
    // A value from the main thread (the editor, a restored state) into the
    // values the chain gets.
    void takeValue (int index, double value) noexcept;
    void applyInputEvents (const clap_input_events_t* in, uint32_t upTo, uint32_t& next, float* left, float* right,
                           uint32_t& rendered) noexcept;
    // Takes the main thread's changes into `audioValues` and hands the
    // editor's on to the host.
    void takeMainChanges (const clap_output_events_t* out) noexcept;
    void sendToHost (const clap_output_events_t* out, const MainChange& change) noexcept;
    void syncModel();
    void latencyMayHaveChanged() noexcept;

    clap_plugin_t plugin;
    SignalChain chain;
    ParameterQueue audioValues;
    // The host's modulation of each table parameter, added to its value.
    std::array<double, ParameterTable::count> modulation{};
    bool bypassed = false;
    bool active = false;
    std::atomic<bool> processing{ false };
    int reportedLatency = 0;
    std::atomic<bool> restartRequested{ false };
    bool stereo = true;

    std::array<std::atomic<double>, ClapParameterIds::count> currentValues;
    std::array<std::atomic<bool>, ClapParameterIds::count> changedByHost;
    std::atomic<bool> callbackRequested{ false };
    SpscRing<MainChange, 1024> fromMain;
    // Set when `fromMain` was full: the audio thread then takes every
    // current value instead.
    std::atomic<bool> takeAllValues{ false };

    std::unique_ptr<ClapModel> model;
    std::unique_ptr<ClapEditor> editor;
    clap_id timerId = CLAP_INVALID_ID;
};
