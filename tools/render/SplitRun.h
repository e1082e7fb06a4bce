#pragma once

#include "RenderPlan.h"

// Renders a batch in child processes, --jobs of them (one per core at most,
// each then rendering several files at once), each given a share of the
// files (balanced by their length) and rendering them as BatchRun does, each
// file through a fresh instance: every process makes and
// deletes its instances on its own message thread, through its own copy of
// the plug-in's, so instances are made as fast as files finish however many
// run at once. This process shows the progress and every file's summary,
// counts the files and gives the exit code as BatchRun does; it stops the
// shares when interrupted, and when a share ends before finishing its files
// (a crash), reports each of them failed and removes what it left.
class SplitRun
{
public:
    SplitRun (const RenderOptions& options, RenderPlan& plan);

    // Whether a run is split: a batch of several files at once, on a system
    // with POSIX processes (on Windows, BatchRun renders on threads), without
    // --save-preset (written from the run's first instance, in BatchRun).
    static bool applies (const RenderOptions& options, const RenderPlan& plan);

    // The exit code, as BatchRun::run's.
    int run();

private:
    const RenderOptions& options;
    RenderPlan& plan;
};
