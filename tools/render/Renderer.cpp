/*
 * Turns parsed options into an exit code. Requests that only print (usage, parameters, presets)
 * return early; otherwise the options become a plan, whose jobs go to SplitRun where that applies
 * and to BatchRun elsewhere. BadInput thrown anywhere on the way ends in the one handler at the
 * bottom.
 */
#include "Renderer.h"

#include "BadInput.h"
#include "BatchRun.h"
#include "FactoryPresets.h"
#include "Interruption.h"
#include "NativePath.h"
#include "PluginHost.h"
#include "PluginSetup.h"
#include "PresetFile.h"
#include "RenderPlan.h"
#include "ShareProcess.h"
#include "ShareReport.h"
#include "SplitRun.h"

#include <iostream>

namespace
{
// The parameters of an instance set up as a render sets one up: the current
// values are those of --preset and --set.
int listParameters (const RenderOptions& o)
{
    const auto bundle = chooseBundle (o);
    PluginLoader loader (bundle);
    const auto preset = PresetFile::chosen (o);
    ResolvedSettings settings;
    // No input file sets the layout here, so a fixed 2 channels at 48000 Hz take the place of the
    // first job's values that SplitRun passes.
    const auto prepared = PreparedPlugin::prepare (loader, o, preset ? &*preset : nullptr, settings, 2, 48000.0);

    std::cout << "Plug-in: " << bundle.getFullPathName() << "\n" << PluginHost::describeParameters (*prepared.instance);
    return 0;
}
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
        if (options.reportToParent)
            endWithParent();
        auto plan = RenderPlan::make (options);
        if (plan.jobs.empty())
        {
            // Printed here only for a plan without jobs: SplitRun::run prints the same list
            // itself, so printing it earlier would show it twice.
            for (const auto& line : plan.refused)
                std::cerr << "halvern-render: " << NativePath::readable (line) << "\n";
            std::cerr << "halvern-render: nothing to render\n";
            return 2;
        }
        if (SplitRun::applies (options, plan))
            return SplitRun (options, plan).run();
        return BatchRun (options, plan).run();
    }
    catch (const BadInput& bad)
    {
        // A share's standard output carries report lines, so the message travels as an encoded
        // error line for the parent to print.
        if (options.reportToParent)
            std::cout << ShareReport::encode (ShareReport::Kind::error, "halvern-render: " + bad.message) << std::flush;
        else
            std::cerr << "halvern-render: " << NativePath::readable (bad.message) << "\n";
        return 2;
    }
}
