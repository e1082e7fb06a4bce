#include "Renderer.h"

#include "BadInput.h"
#include "FactoryPresets.h"
#include "Interruption.h"
#include "PluginHost.h"
#include "PluginSetup.h"
#include "PresetFile.h"
#include "Progress.h"
#include "RenderPlan.h"

#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
int listParameters (const RenderOptions& o)
{
    const auto bundle = chooseBundle (o);
    auto loaded = PluginHost::load (bundle, 48000.0, 512);
    if (loaded.instance == nullptr)
        throw BadInput{ "cannot load the plug-in: " + loaded.error };

    std::cout << "Plug-in: " << bundle.getFullPathName() << "\n" << PluginHost::describeParameters (*loaded.instance);
    return 0;
}

juce::String describeAudio (const AudioInput& in, const SampleFormat& samples)
{
    return Progress::clock ((double) in.length / in.sampleRate) + ", " + juce::String (in.channels) +
           (in.channels == 2 ? " channels" : " channel") + ", " + juce::String (in.sampleRate) + " Hz, " +
           samples.describe();
}

juce::String describeSpeed (double audioSeconds, double wallSeconds)
{
    return juce::String (wallSeconds, 2) + " s, " +
           juce::String (wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0, 1) + "x real time";
}

// A file being rendered on its own thread through its own instance.
struct Running
{
    size_t job = 0;
    PreparedPlugin plugin;
    std::atomic<juce::int64> framesDone{ 0 };
    RenderResult result;
    std::thread thread;
    double startedAt = 0.0, wallSeconds = 0.0;
};

class BatchRun
{
public:
    BatchRun (const RenderOptions& o, RenderPlan& p)
        : options (o)
        , plan (p)
    {
    }

    int run()
    {
        for (const auto& line : plan.refused)
            std::cerr << "halvern-render: " << line << "\n";

        double totalSeconds = 0.0;
        for (const auto& job : plan.jobs)
            totalSeconds += (double) job.input.length / job.input.sampleRate;
        const bool batch = options.isBatch();
        Progress progress (! options.quiet && isatty (STDERR_FILENO) != 0, totalSeconds, (int) plan.jobs.size());

        const auto started = now();
        const size_t maxRunning = (size_t) std::max (1, batch ? options.jobs : 1);
        std::vector<std::unique_ptr<Running>> running;
        size_t next = 0, rendered = 0, failed = 0;
        double secondsDone = 0.0;

        while ((next < plan.jobs.size() && ! Interruption::requested()) || ! running.empty())
        {
            if (next < plan.jobs.size() && running.size() < maxRunning && ! Interruption::requested())
            {
                start (next++, running); // the first one may refuse the whole run
                continue;
            }

            PluginHost::handleHostMessages (20);

            double inFlight = 0.0;
            for (auto it = running.begin(); it != running.end();)
            {
                auto& r = **it;
                const auto& job = plan.jobs[r.job];
                if (! finished (r))
                {
                    inFlight += (double) r.framesDone.load() / job.input.sampleRate;
                    ++it;
                    continue;
                }

                if (r.thread.joinable())
                    r.thread.join();
                r.plugin.instance.reset(); // on the message thread, where it was made
                if (r.result.status == RenderResult::Status::rendered)
                {
                    ++rendered;
                    secondsDone += (double) job.input.length / job.input.sampleRate;
                    if (! options.quiet)
                        progress.printAbove (summary (r), true);
                }
                else if (r.result.status == RenderResult::Status::failed)
                {
                    ++failed;
                    progress.printAbove ("halvern-render: " + r.result.message, false);
                }
                it = running.erase (it);
            }
            progress.update (secondsDone + inFlight, (int) rendered);
        }

        progress.finish();

        if (Interruption::requested())
        {
            std::cerr << "halvern-render: interrupted; "
                      << (batch && rendered > 0
                              ? juce::String (rendered) + " of " + juce::String (plan.jobs.size()) + " files complete, "
                              : juce::String())
                      << "nothing partial left\n";
            return 130;
        }

        // The preset is written only when every render succeeded.
        if (failed == 0 && options.savePreset != juce::File() && savedState.getSize() > 0)
        {
            const auto written = PresetFile::write (options.savePreset, savedState);
            if (written.failed())
            {
                std::cerr << "halvern-render: cannot write preset " << options.savePreset.getFullPathName() << ": "
                          << written.getErrorMessage() << "\n";
                return 1;
            }
        }

        if (batch && ! options.quiet)
            std::cout << "Rendered " << rendered << " of " << plan.jobs.size() + (size_t) plan.refused.size()
                      << " files into " << options.outDir.getFullPathName() << " ("
                      << describeSpeed (secondsDone, now() - started) << ", " << maxRunning << " at once)"
                      << (plan.refused.isEmpty() ? juce::String()
                                                 : ", " + juce::String (plan.refused.size()) + " refused")
                      << (failed == 0 ? juce::String() : ", " + juce::String (failed) + " failed") << "\n";

        if (failed > 0)
            return 1;
        return plan.refused.isEmpty() ? 0 : 2;
    }

private:
    static double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    bool finished (Running& r)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::find (done.begin(), done.end(), &r) != done.end();
    }

    // Loads and prepares the instance for a job on the message thread, then
    // renders on a thread of its own. The first instance's preparation
    // checks the settings for the whole run.
    void start (size_t index, std::vector<std::unique_ptr<Running>>& running)
    {
        auto r = std::make_unique<Running>();
        r->job = index;
        const auto& job = plan.jobs[index];
        const auto* preset = plan.presetState ? &*plan.presetState : nullptr;

        try
        {
            r->plugin = PreparedPlugin::prepare (options, preset, job.input.channels, job.input.sampleRate);
        }
        catch (const BadInput&)
        {
            if (index == 0)
                throw;
            r->result.message = "cannot prepare the plug-in for " + job.input.file.getFullPathName();
            r->result.status = RenderResult::Status::failed;
            markDone (*r);
            running.push_back (std::move (r));
            return;
        }

        if (index == 0 && options.savePreset != juce::File())
            r->plugin.instance->getStateInformation (savedState);

        r->startedAt = now();
        auto* raw = r.get();
        raw->thread = std::thread (
            [this, raw]
            {
                const auto& j = plan.jobs[raw->job];
                raw->result =
                    renderFile (j, *raw->plugin.instance, options.blockSize, raw->plugin.latency, raw->framesDone);
                raw->wallSeconds = now() - raw->startedAt;
                markDone (*raw);
            });
        running.push_back (std::move (r));
    }

    void markDone (Running& r)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        done.push_back (&r);
    }

    juce::String summary (const Running& r) const
    {
        const auto& job = plan.jobs[r.job];
        const auto audio = (double) job.input.length / job.input.sampleRate;
        const auto& res = r.result;

        if (options.isBatch())
            return "Rendered " + job.input.file.getFullPathName() + " -> " + job.output.getFullPathName() + "  " +
                   describeAudio (job.input, job.samples) + ", peak " + Levels::dB (res.in.peak) + " -> " +
                   Levels::dB (res.out.peak) + ", " + describeSpeed (audio, r.wallSeconds);

        return "Rendered " + job.input.file.getFileName() + " -> " + job.output.getFullPathName() + "\n" +
               "  plug-in  " + chooseBundle (options).getFullPathName() + "\n" + "  audio    " +
               describeAudio (job.input, job.samples) + "\n" + "  input    " + res.in.describe() + "\n" +
               "  output   " + res.out.describe() + "\n" + "  latency  " +
               (options.compensateLatency ? juce::String (r.plugin.latency) + " samples compensated"
                                          : juce::String ("not compensated")) +
               "\n" + "  time     " + describeSpeed (audio, r.wallSeconds);
    }

    const RenderOptions& options;
    RenderPlan& plan;
    juce::MemoryBlock savedState;
    std::mutex mutex;
    std::vector<Running*> done;
};
} // namespace

int runRender (const RenderOptions& options)
{
    try
    {
        if (options.help)
        {
            std::cout << RenderOptions::usage();
            return 0;
        }
        if (options.listParams)
            return listParameters (options);
        if (options.listPresets)
        {
            for (const auto& preset : FactoryPresets::all())
                std::cout << juce::String (preset.name).paddedRight (' ', 16) << "  " << preset.purpose << "\n";
            return 0;
        }

        Interruption::catchSignals();
        auto plan = RenderPlan::make (options);
        if (plan.jobs.empty())
        {
            for (const auto& line : plan.refused)
                std::cerr << "halvern-render: " << line << "\n";
            std::cerr << "halvern-render: nothing to render\n";
            return 2;
        }
        return BatchRun (options, plan).run();
    }
    catch (const BadInput& bad)
    {
        std::cerr << "halvern-render: " << bad.message << "\n";
        return 2;
    }
}
