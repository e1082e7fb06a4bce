/*
 * Divides a plan's jobs among child processes and merges what they report into one display and one
 * exit code. run() starts a ShareProcess for each share, checks the settings on an instance of its
 * own, then loops: poll the pipes, decode the lines, and settle the files of a share whose output
 * has ended. Each share's `unfinished` map ties this together, since a job leaves it when it is
 * reported, and whatever remains at the end was never accounted for.
 */
#include "SplitRun.h"

#include "BadInput.h"
#include "BatchSummary.h"
#include "BundleLocation.h"
#include "Interruption.h"
#include "NativePath.h"
#include "PendingFile.h"
#include "PluginSetup.h"
#include "Progress.h"
#include "ShareProcess.h"
#include "ShareReport.h"

#include <iostream>
#include <map>

#if ! JUCE_WINDOWS
#include <poll.h>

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

// The jobs of each share: the longest file first to the share with the least
// audio so far for each of its threads, each share then in the batch's order.
std::vector<std::vector<size_t>> splitJobs (const std::vector<RenderJob>& jobs, const std::vector<int>& threads)
{
    const auto shares = threads.size();
    std::vector<size_t> byLength (jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        byLength[i] = i;
    std::stable_sort (byLength.begin(), byLength.end(),
                      [&] (size_t a, size_t b) { return secondsOf (jobs[a]) > secondsOf (jobs[b]); });

    // With files of 60, 50 and 30 seconds and threads {2, 1}, the 60 goes to share 0 (30 per
    // thread) and the 50 to the empty share 1. The 30 then goes to share 0, as 30 per thread is
    // less than 50.
    std::vector<std::vector<size_t>> split (shares);
    std::vector<double> load (shares, 0.0);
    for (const auto job : byLength)
    {
        // The strict comparison below leaves a tie with the lower share.
        size_t least = 0;
        for (size_t s = 1; s < shares; ++s)
            if (load[s] / threads[s] < load[least] / threads[least])
                least = s;
        split[least].push_back (job);
        load[least] += secondsOf (jobs[job]);
    }
    for (auto& share : split)
        std::sort (share.begin(), share.end());
    return split;
}

// What this process knows of one child. `open` turns false when the output has ended or the
// process could not be started; from then on the share is neither polled nor read.
struct Share
{
    std::unique_ptr<ShareProcess> process;
    std::map<juce::String, size_t> unfinished; // output path -> job
    double audioSecondsDone = 0.0;             // as it last reported
    bool open = true;
};
} // namespace
#endif

SplitRun::SplitRun (const RenderOptions& o, RenderPlan& p)
    : options (o)
    , plan (p)
{
}

bool SplitRun::applies (const RenderOptions& o, const RenderPlan& p)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (o, p);
    return false;
#else
    // A process that reports to a parent is itself a share; if it split again, children would
    // start children of their own.
    return o.isBatch() && ! o.reportToParent && o.jobs > 1 && p.jobs.size() > 1 && o.savePreset == juce::File();
#endif
}

int SplitRun::run()
{
#if JUCE_WINDOWS
    return 1;
#else
    for (const auto& line : plan.refused)
        std::cerr << "halvern-render: " << NativePath::readable (line) << "\n";

    double totalSeconds = 0.0;
    for (const auto& job : plan.jobs)
        totalSeconds += secondsOf (job);
    Progress progress (! options.quiet && Progress::stderrIsTerminal(), totalSeconds, (int) plan.jobs.size());

    const auto started = now();
    const auto atOnce = std::min (plan.jobs.size(), (size_t) options.jobs);
    const auto program = BundleLocation::runningProgram();
    size_t rendered = 0, failed = 0, refusedLater = 0;
    double secondsRendered = 0.0;

    // Counts everything the share still owes as failed, whether its process never started or ended
    // early. Clearing the map keeps those files from being counted again.
    const auto failUnfinished = [&] (Share& share, const juce::String& why)
    {
        for (const auto& [output, job] : share.unfinished)
        {
            PendingFile::removeLeftOvers (plan.jobs[job].output);
            progress.printAbove ("halvern-render: " + plan.jobs[job].input.file.getFullPathName() + ": " + why +
                                     "; nothing written",
                                 false);
            ++failed;
        }
        share.unfinished.clear();
    };

    // One process per core at most, each with threads enough for --jobs
    // files at once in all.
    const auto processes = std::min (atOnce, (size_t) std::max (1, juce::SystemStats::getNumCpus()));
    // The remainder goes to the first shares: 10 files at once on 4 cores give threads of 3, 3, 2
    // and 2. As `processes` is at most `atOnce`, each share has at least one thread.
    std::vector<int> threads (processes, (int) (atOnce / processes));
    for (size_t s = 0; s < atOnce % processes; ++s)
        ++threads[s];

    std::vector<Share> shares (processes);
    const auto split = splitJobs (plan.jobs, threads);
    for (size_t s = 0; s < processes; ++s)
    {
        std::vector<juce::File> inputs;
        for (const auto job : split[s])
        {
            inputs.push_back (plan.jobs[job].input.file);
            // The key must be spelled as Writer::fileFinished sends it, the output's full path
            // name, because reports are matched to jobs by this text.
            shares[s].unfinished[plan.jobs[job].output.getFullPathName()] = job;
        }
        juce::String error;
        shares[s].process = ShareProcess::start (program, options.shareArguments (threads[s]),
                                                 RenderOptions::shareInput (inputs), error);
        if (shares[s].process == nullptr)
        {
            // Only this share's files fail; the other shares go on.
            shares[s].open = false;
            failUnfinished (shares[s], error);
        }
    }

    // The settings are checked on an instance of this process's own while
    // the shares start, as BatchRun checks them on its first before anything
    // renders: a share makes its first instance the same way, and fails at
    // it, so nothing renders when they are refused.
    try
    {
        PluginLoader loader (chooseBundle (options));
        ResolvedSettings settings;
        // runRender returns before this point when a plan has no jobs, so there is a first one.
        const auto& first = plan.jobs.front();
        PreparedPlugin::prepare (loader, options, plan.presetState ? &*plan.presetState : nullptr, settings,
                                 first.input.channels, first.input.sampleRate);
    }
    catch (const BadInput&)
    {
        for (auto& share : shares)
            share.process.reset(); // stopped, and waited for
        throw;
    }

    bool stopping = false;
    std::vector<std::string> lines;
    for (;;)
    {
        if (Interruption::requested() && ! stopping)
        {
            // The request is sent once, but the loop goes on reading until each pipe has closed,
            // so files finished in the meantime are still counted.
            stopping = true;
            for (auto& share : shares)
                if (share.open)
                    share.process->requestStop();
        }

        // Rebuilt on each pass, since a share that has closed must not be polled again.
        std::vector<pollfd> waiting;
        for (const auto& share : shares)
            if (share.open)
                waiting.push_back ({ share.process->outputHandle(), POLLIN, 0 });
        if (waiting.empty())
            break;
        ::poll (waiting.data(), (nfds_t) waiting.size(), 100); // a signal ends it early

        for (auto& share : shares)
        {
            if (! share.open)
                continue;
            lines.clear();
            // The result of poll() is not needed: the pipe does not block, so a share with nothing
            // to say returns at once. The last lines can arrive together with false, so they are
            // handled below before the process is waited for.
            share.open = share.process->readLines (lines);
            for (const auto& text : lines)
            {
                const auto line = ShareReport::decode (text);
                if (! line)
                {
                    // Other text the child wrote to its standard output is passed on to this
                    // one's.
                    progress.printAbove (NativePath::fromBytes (text.c_str()), true);
                    continue;
                }
                using Kind = ShareReport::Kind;
                // Looked up for every kind but used only for rendered and failed. A path no longer
                // in the map is ignored, so a repeated report cannot count a file twice.
                const auto finished = share.unfinished.find (line->text);
                // The text "12.500 3" gives 12.5. It is the share's running total, so it replaces
                // the last value instead of adding to it.
                if (line->kind == Kind::progress)
                    share.audioSecondsDone = line->text.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
                else if (line->kind == Kind::output || line->kind == Kind::error)
                    progress.printAbove (line->text, line->kind == Kind::output);
                else if (finished != share.unfinished.end())
                {
                    if (line->kind == Kind::rendered)
                    {
                        ++rendered;
                        secondsRendered += secondsOf (plan.jobs[finished->second]);
                    }
                    else
                        ++failed;
                    share.unfinished.erase (finished);
                }
            }
            if (share.open)
                continue;

            int exitCode = 0;
            const auto ended = share.process->wait (exitCode);
            // After an interruption the remaining files count as neither failed nor refused; the
            // message after the loop tells how many were completed.
            if (share.unfinished.empty() || Interruption::requested())
                continue;
            // Exit code 2 is runRender's answer to bad input, and the share has already sent the
            // reason as an error line.
            if (ended.isEmpty() && exitCode == 2)
                refusedLater += share.unfinished.size(); // refused when its process checked them again
            else
                failUnfinished (share, "the process rendering it ended before it was finished (" +
                                           (ended.isNotEmpty() ? ended : "exit code " + juce::String (exitCode)) + ")");
            share.unfinished.clear();
        }

        // Closed shares are included with their last figure, so the total does not drop when one
        // ends.
        double inFlight = 0.0;
        for (const auto& share : shares)
            inFlight += share.audioSecondsDone;
        progress.update (inFlight, (int) rendered);
    }
    progress.finish();

    if (Interruption::requested())
    {
        std::cerr << "halvern-render: " << Interruption::reason() << "; "
                  << (rendered > 0
                          ? juce::String (rendered) + " of " + juce::String (plan.jobs.size()) + " files complete, "
                          : juce::String())
                  << "nothing partial left\n";
        return Interruption::exitCode();
    }

    // With 10 jobs and 2 files refused in the plan, the total is 12. A file refused later by its
    // share raises the refused count to 3 but not the total, as it is already among the 10 jobs.
    const BatchSummary summary{ rendered,        plan.jobs.size() + (size_t) plan.refused.size(),
                                secondsRendered, now() - started,
                                atOnce,          (size_t) plan.refused.size() + refusedLater,
                                failed };
    return finishBatch (options, summary, true);
#endif
}
