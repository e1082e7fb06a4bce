#pragma once

#include "PluginSetup.h"
#include "Progress.h"
#include "RenderPlan.h"

#include <atomic>
#include <deque>
#include <memory>
#include <thread>

// Renders the planned jobs, each through its own plug-in instance on a thread
// of its own, up to --jobs at once, with one progress line and one summary
// per file. Instances are created, prepared and deleted on the message
// thread (this one), as a DAW does, all from one loaded module, and prepared
// ahead (more than run at once, so that they settle while others render) so
// that a file starts as soon as a thread is free.
class BatchRun
{
public:
    BatchRun (const RenderOptions& options, RenderPlan& plan);

    // The exit code: 130 interrupted, 1 a render failed, 2 an input was
    // refused, else 0.
    int run();

private:
    struct Running
    {
        size_t job = 0;
        PreparedPlugin plugin;
        double pumpedWhenPrepared = 0.0; // of `pumped`, when it was prepared
        std::atomic<juce::int64> framesDone{ 0 };
        std::atomic<bool> finished{ false };
        RenderResult result;
        std::thread thread;
        double startedAt = 0.0, wallSeconds = 0.0;
    };

    std::unique_ptr<Running> prepare (size_t index);
    bool settled (const Running& r) const;
    void start (Running& r);
    void pumpMessages();
    void collect (Running& r);
    juce::String summary (const Running& r) const;
    bool writePreset();
    void publish (Running& r);

    const RenderOptions& options;
    RenderPlan& plan;
    PluginLoader loader;
    juce::MemoryBlock savedState;
    std::unique_ptr<PendingFile> presetFile; // --save-preset, written before anything renders
    juce::String presetError;                // why it could not be written
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> retired; // finished, to delete

    double pumped = 0.0; // seconds spent handling the host's messages
    size_t rendered = 0, failed = 0;
    double secondsRendered = 0.0;
    Progress* progressDisplay = nullptr; // during run()
};
