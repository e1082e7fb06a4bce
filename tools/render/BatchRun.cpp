#include "BatchRun.h"

#include "BadInput.h"
#include "BatchSummary.h"
#include "Interruption.h"
#include "NativePath.h"
#include "PendingFile.h"
#include "PluginHost.h"
#include "PresetFile.h"
#include "Progress.h"
#include "RenderWarnings.h"
#include "ShareReport.h"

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

// How often the host handles what was posted to it (the plug-ins' restart
// messages, its timers) while the message thread is busy: nothing waits for
// them, and each time costs a slice of at least a millisecond.
constexpr double handleMessagesEvery = 0.100;

juce::String describeAudio (const AudioInput& in, const SampleFormat& samples)
{
    return Progress::clock ((double) in.length / in.sampleRate) + ", " + juce::String (in.channels) +
           (in.channels == 2 ? " channels" : " channel") + ", " + juce::String (in.sampleRate) + " Hz, " +
           samples.describe();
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
    double totalSeconds = 0.0;
    for (const auto& job : plan.jobs)
        totalSeconds += secondsOf (job);
    // A share of a split batch reports to the process that split it, which
    // shows the progress and the summary of the whole batch.
    const bool share = options.reportToParent;
    Progress terminal (! share && ! options.quiet && Progress::stderrIsTerminal(), totalSeconds,
                       (int) plan.jobs.size());
    ShareReport::Writer report;
    RunDisplay& progress = share ? (RunDisplay&) report : terminal;
    progressDisplay = &progress;

    for (const auto& line : plan.refused)
        progress.printAbove ("halvern-render: " + line, false);

    const auto started = now();
    const bool batch = options.isBatch();
    const auto atOnce = std::min (plan.jobs.size(), (size_t) (batch ? std::max (1, options.jobs) : 1));
    // Deleting instances waits for a moment when nothing else does, up to a
    // few.
    const auto retiredAtMost = 2 * atOnce + 8;
    std::deque<std::unique_ptr<Running>> ready; // prepared, waiting for a thread
    std::vector<std::unique_ptr<Running>> running;
    WorkerPool workers ((int) atOnce); // declared after what its tasks use, so that it ends first
    size_t next = 0;

    for (;;)
    {
        const bool stopping = Interruption::requested() || presetError.isNotEmpty();

        if (now() - lastHandledMessages >= handleMessagesEvery)
            handleHostMessages();

        // Finished files first: their threads are free.
        double inFlight = 0.0;
        std::vector<std::unique_ptr<Running>> finished;
        for (auto it = running.begin(); it != running.end();)
        {
            auto& r = **it;
            if (! r.finished.load (std::memory_order_acquire))
            {
                inFlight += (double) r.framesDone.load() / plan.jobs[r.job].input.sampleRate;
                ++it;
                continue;
            }
            finished.push_back (std::move (*it));
            it = running.erase (it);
        }

        // A free thread takes the next prepared instance at once (the first
        // one checked the settings for the whole run before anything
        // renders).
        while (! stopping && presetError.isEmpty() && running.size() < atOnce && ! ready.empty())
        {
            start (*ready.front(), workers);
            running.push_back (std::move (ready.front()));
            ready.pop_front();
        }

        // Then the finished files take their names while the threads render:
        // a rename in the output folder can wait tens of milliseconds for the
        // file system's journal, which another file's fsync is writing.
        for (auto& r : finished)
            collect (*r);
        progress.update (secondsRendered + inFlight, (int) rendered);

        if (running.empty() && (stopping || (ready.empty() && next == plan.jobs.size())))
            break;
        const bool more = ! stopping && next < plan.jobs.size();

        // Then one instance at a time, ready for the next free thread, so
        // that a file finished meanwhile is collected soon.
        if (retired.size() < retiredAtMost && more && ready.size() < atOnce)
            ready.push_back (prepare (next++));
        else if (! retired.empty())
            retired.pop_back(); // deleted on the message thread, where it was made
        else
            workers.waitForFinished (1);
    }

    ready.clear(); // instances prepared for jobs an interruption cancelled
    progress.finish();

    if (share)
        return Interruption::requested() ? Interruption::exitCode()
                                         : (failed > 0 ? 1 : (plan.refused.isEmpty() ? 0 : 2));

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

    const BatchSummary summary{ rendered,        plan.jobs.size() + (size_t) plan.refused.size(),
                                secondsRendered, now() - started,
                                atOnce,          (size_t) plan.refused.size(),
                                failed };
    return finishBatch (options, summary, batch);
}

std::unique_ptr<BatchRun::Running> BatchRun::prepare (size_t index)
{
    auto r = std::make_unique<Running>();
    r->job = index;
    const auto& job = plan.jobs[index];
    const auto* preset = plan.presetState ? &*plan.presetState : nullptr;

    try
    {
        r->plugin =
            PreparedPlugin::prepare (loader, options, preset, settings, job.input.channels, job.input.sampleRate);
    }
    catch (const BadInput& bad)
    {
        if (index == 0)
            throw;
        r->result.message = job.input.file.getFullPathName() + ": " + bad.message;
        r->result.status = RenderResult::Status::failed;
    }
    return r;
}

void BatchRun::handleHostMessages()
{
    // A short slice, so that a finished file is collected and the next one
    // started soon, however short the files are.
    PluginHost::handleHostMessages (1);
    lastHandledMessages = now();
}

void BatchRun::start (Running& r, WorkerPool& workers)
{
    if (r.plugin.instance == nullptr) // its preparation failed
    {
        r.finished = true;
        return;
    }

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
    workers.run (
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
    retired.push_back (std::move (r.plugin.instance));

    publish (r);
    if (r.result.status == RenderResult::Status::rendered)
    {
        ++rendered;
        secondsRendered += secondsOf (plan.jobs[r.job]);
        progressDisplay->fileFinished (true, plan.jobs[r.job].output);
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
        progressDisplay->fileFinished (false, plan.jobs[r.job].output);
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
