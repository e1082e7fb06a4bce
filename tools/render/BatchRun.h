#pragma once

#include "PluginSetup.h"
#include "Progress.h"
#include "RenderPlan.h"
#include "WorkerPool.h"

#include <atomic>
#include <deque>
#include <memory>

// Renders the planned jobs, each through a fresh plug-in instance, on --jobs
// threads made once for the run, with one progress line and one summary per
// file. Instances are created, prepared and deleted on the message thread
// (this one), as a DAW does, all from one loaded module. The message thread
// does first what keeps the threads busy: it hands a prepared instance to a
// free thread, then collects finished files, then prepares the next instance
// (one for each thread at most, ready before it is free), and deletes the
// instances of finished files only when nothing else waits; it waits for a
// thread only when it has nothing left to do.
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
        std::atomic<juce::int64> framesDone{ 0 };
        std::atomic<bool> finished{ false };
        RenderResult result;
        double startedAt = 0.0, wallSeconds = 0.0;
    };

    std::unique_ptr<Running> prepare (size_t index);
    void start (Running& r, WorkerPool& workers);
    void handleHostMessages();
    void collect (Running& r);
    juce::String summary (const Running& r) const;
    bool writePreset();
    void publish (Running& r);

    const RenderOptions& options;
    RenderPlan& plan;
    PluginLoader loader;
    ResolvedSettings settings;
    juce::MemoryBlock savedState;
    std::unique_ptr<PendingFile> presetFile;                         // --save-preset, written before anything renders
    juce::String presetError;                                        // why it could not be written
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> retired; // finished, to delete

    double lastHandledMessages = 0.0; // when the host last handled its messages
    size_t rendered = 0, failed = 0;
    double secondsRendered = 0.0;
    RunDisplay* progressDisplay = nullptr; // during run()
};
