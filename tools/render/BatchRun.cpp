#include "BatchRun.h"

#include "BadInput.h"
#include "Interruption.h"
#include "NativePath.h"
#include "PendingFile.h"
#include "PluginHost.h"
#include "PresetFile.h"
#include "Progress.h"
#include "RenderWarnings.h"

#include <iostream>

namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

double secondsOf (const RenderJob& job)
{
    return (double) job.input.length / job.input.sampleRate;
}

// How long the host handles messages after an instance's prepareToPlay before
// the instance renders: what the plug-in posts then (its latency) arrives.
constexpr double settleSeconds = 0.020;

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
} // namespace

BatchRun::BatchRun (const RenderOptions& o, RenderPlan& p)
    : options (o)
    , plan (p)
    , loader (chooseBundle (o))
{
}

int BatchRun::run()
{
    for (const auto& line : plan.refused)
        std::cerr << "halvern-render: " << NativePath::readable (line) << "\n";

    double totalSeconds = 0.0;
    for (const auto& job : plan.jobs)
        totalSeconds += secondsOf (job);
    Progress progress (! options.quiet && Progress::stderrIsTerminal(), totalSeconds, (int) plan.jobs.size());
    progressDisplay = &progress;

    const auto started = now();
    const bool batch = options.isBatch();
    const auto atOnce = std::min (plan.jobs.size(), (size_t) (batch ? std::max (1, options.jobs) : 1));
    const auto aheadAtMost = 2 * atOnce + 8;
    std::deque<std::unique_ptr<Running>> ready; // prepared, waiting for a thread
    std::vector<std::unique_ptr<Running>> running;
    size_t next = 0;

    for (;;)
    {
        const bool stopping = Interruption::requested() || presetError.isNotEmpty();

        // Prepared ahead: twice as many as run at once and a few more, so
        // that instances settle while others render, short files too (the
        // first one checks the settings for the whole run, before anything
        // renders).
        while (! stopping && next < plan.jobs.size() && ready.size() < aheadAtMost)
            ready.push_back (prepare (next++));

        while (! stopping && presetError.isEmpty() && running.size() < atOnce && ! ready.empty() &&
               settled (*ready.front()))
        {
            start (*ready.front());
            running.push_back (std::move (ready.front()));
            ready.pop_front();
        }

        // Deleted on the message thread, where they were made, once the
        // free threads have their next files.
        retired.clear();

        if (running.empty() && (stopping || ready.empty()))
            break;

        pumpMessages();

        double inFlight = 0.0;
        for (auto it = running.begin(); it != running.end();)
        {
            auto& r = **it;
            if (! r.finished.load (std::memory_order_acquire))
            {
                inFlight += (double) r.framesDone.load() / plan.jobs[r.job].input.sampleRate;
                ++it;
                continue;
            }
            collect (r);
            it = running.erase (it);
        }
        progress.update (secondsRendered + inFlight, (int) rendered);
    }

    ready.clear(); // instances prepared for jobs an interruption cancelled
    progress.finish();

    if (Interruption::requested())
    {
        std::cerr << "halvern-render: " << Interruption::reason() << "; "
                  << (batch && rendered > 0
                          ? juce::String (rendered) + " of " + juce::String (plan.jobs.size()) + " files complete, "
                          : juce::String())
                  << "nothing partial left\n";
        return Interruption::exitCode();
    }

    if (failed == 0 && ! writePreset())
        return 1;

    if (batch && ! options.quiet)
        std::cout << "Rendered " << rendered << " of " << plan.jobs.size() + (size_t) plan.refused.size()
                  << " files into " << options.outDir.getFullPathName() << " ("
                  << describeSpeed (secondsRendered, now() - started) << ", " << atOnce << " at once)"
                  << (plan.refused.isEmpty() ? juce::String() : ", " + juce::String (plan.refused.size()) + " refused")
                  << (failed == 0 ? juce::String() : ", " + juce::String (failed) + " failed") << std::endl;
    Interruption::checkOutputStreams();
    if (Interruption::requested())
    {
        std::cerr << "halvern-render: " << Interruption::reason() << "\n";
        return Interruption::exitCode();
    }

    if (failed > 0)
        return 1;
    return plan.refused.isEmpty() ? 0 : 2;
}

std::unique_ptr<BatchRun::Running> BatchRun::prepare (size_t index)
{
    auto r = std::make_unique<Running>();
    r->job = index;
    const auto& job = plan.jobs[index];
    const auto* preset = plan.presetState ? &*plan.presetState : nullptr;

    try
    {
        r->plugin = PreparedPlugin::prepare (loader, options, preset, job.input.channels, job.input.sampleRate);
    }
    catch (const BadInput& bad)
    {
        if (index == 0)
            throw;
        r->result.message = job.input.file.getFullPathName() + ": " + bad.message;
        r->result.status = RenderResult::Status::failed;
    }
    r->pumpedWhenPrepared = pumped;
    return r;
}

bool BatchRun::settled (const Running& r) const
{
    return r.plugin.instance == nullptr || pumped - r.pumpedWhenPrepared >= settleSeconds;
}

void BatchRun::pumpMessages()
{
    const auto before = now();
    // Short slices, so that a finished file is collected and the next one
    // started soon, however short the files are.
    PluginHost::handleHostMessages (1);
    pumped += now() - before;
}

void BatchRun::start (Running& r)
{
    if (r.plugin.instance == nullptr) // its preparation failed
    {
        r.finished = true;
        return;
    }

    r.plugin.takeLatency (options.compensateLatency);
    if (r.job == 0 && options.savePreset != juce::File())
    {
        // Written before anything renders, so that a preset that cannot be
        // written (a full disk, a folder without write permission) stops the
        // run before any output appears.
        r.plugin.instance->getStateInformation (savedState);
        presetFile = PresetFile::prepare (options.savePreset, savedState, presetError);
        if (presetFile == nullptr)
        {
            presetError = "cannot write preset " + options.savePreset.getFullPathName() + ": " + presetError;
            r.result.message = presetError + "; nothing written";
            r.finished = true;
            return;
        }
    }

    r.startedAt = now();
    r.thread = std::thread (
        [this, &r]
        {
            r.result =
                renderFile (plan.jobs[r.job], *r.plugin.instance, options.blockSize, r.plugin.latency, r.framesDone);
            r.wallSeconds = now() - r.startedAt;
            r.finished.store (true, std::memory_order_release);
        });
}

void BatchRun::collect (Running& r)
{
    if (r.thread.joinable())
        r.thread.join();

    retired.push_back (std::move (r.plugin.instance));

    publish (r);
    if (r.result.status == RenderResult::Status::rendered)
    {
        ++rendered;
        secondsRendered += secondsOf (plan.jobs[r.job]);
        if (! options.quiet)
            progressDisplay->printAbove (summary (r), true);
        else
            for (const auto& warning : renderWarnings (plan.jobs[r.job], r.result))
                progressDisplay->printAbove (
                    "halvern-render: warning: " + plan.jobs[r.job].output.getFullPathName() + ": " + warning, false);
    }
    else if (r.result.status == RenderResult::Status::failed)
    {
        ++failed;
        progressDisplay->printAbove ("halvern-render: " + r.result.message, false);
    }
}

// A rendered file takes its name; rendering one file, with its preset, so
// that both appear or neither.
void BatchRun::publish (Running& r)
{
    if (r.result.status != RenderResult::Status::rendered || r.result.output == nullptr)
        return;
    auto* preset = options.isBatch() ? nullptr : presetFile.get();
    const auto published = publishTogether (*r.result.output, preset, options.force);
    if (preset != nullptr && published.wasOk())
        presetFile.reset();
    if (published.failed())
    {
        r.result.status = RenderResult::Status::failed;
        r.result.message = published.getErrorMessage() + "; nothing written";
    }
}

// The preset of a batch takes its name only when every render succeeded.
bool BatchRun::writePreset()
{
    if (presetFile == nullptr)
        return true;

    const auto published = presetFile->publish (options.force);
    if (! published.ok())
        std::cerr << "halvern-render: cannot write preset " << options.savePreset.getFullPathName() << ": "
                  << published.message << "\n";
    return published.ok();
}

juce::String BatchRun::summary (const Running& r) const
{
    const auto& job = plan.jobs[r.job];
    const auto& res = r.result;

    const auto warnings = renderWarnings (job, res);
    if (options.isBatch())
        return "Rendered " + job.input.file.getFullPathName() + " -> " + job.output.getFullPathName() + "  " +
               describeAudio (job.input, job.samples) + ", peak " + Levels::dB (res.in.peak) + " -> " +
               Levels::dB (res.out.peak) + ", " + describeSpeed (secondsOf (job), r.wallSeconds) +
               (warnings.isEmpty() ? juce::String() : "; warning: " + warnings.joinIntoString ("; "));

    return "Rendered " + job.input.file.getFileName() + " -> " + job.output.getFullPathName() + "\n" + "  plug-in  " +
           chooseBundle (options).getFullPathName() + "\n" + "  audio    " + describeAudio (job.input, job.samples) +
           "\n" + "  input    " + res.in.describe() + "\n" + "  output   " + res.out.describe() + "\n" + "  latency  " +
           (options.compensateLatency ? juce::String (r.plugin.latency) + " samples compensated"
                                      : juce::String ("not compensated")) +
           "\n" + "  time     " + describeSpeed (secondsOf (job), r.wallSeconds) +
           (warnings.isEmpty() ? juce::String() : "\n  warning  " + warnings.joinIntoString ("\n  warning  "));
}
