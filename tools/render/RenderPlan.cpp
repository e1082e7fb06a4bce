/*
 * Decides what a run will do before rendering starts, by comparing inputs, outputs and presets
 * with each other and with the disk. The identities of all inputs are gathered first and passed to
 * every output check, so an output is compared with the whole run and not just its own source. A
 * single render lets any BadInput escape. A batch first settles what would refuse it as a whole,
 * then opens its inputs one by one and turns each BadInput into a refusal line, so one bad input
 * does not stop the rest.
 */
#include "RenderPlan.h"

#include "ArgumentNames.h"
#include "AudioFormats.h"
#include "BadInput.h"
#include "FileIdentity.h"
#include "FileKey.h"
#include "FileKind.h"
#include "PlanningProgress.h"
#include "PresetFile.h"
#include "Progress.h"
#include "ReservedNames.h"

#include <unordered_map>
#include <unordered_set>

namespace
{
// The identities of every input, to check each output against all of them
// at once.
using InputKeys = std::unordered_set<juce::String>;

// Something of that name (a dangling link too) is replaced only with --force,
// and only when it is a regular file.
void checkReplaceable (const juce::File& file, const juce::String& what, bool force)
{
    // The false asks about the name itself rather than what a link leads to, which is how a
    // dangling link counts as present.
    const auto kind = FileKind::of (file, false);
    if (kind == FileKind::Kind::missing)
        return;
    // This comes before the kind test, so without --force a folder or link is reported as
    // existing, and its kind is named only once --force is given.
    if (! force)
        throw BadInput{ what + " " + file.getFullPathName() + " exists (use --force to overwrite)" };
    if (kind != FileKind::Kind::regular)
        throw BadInput{ what + " " + file.getFullPathName() + " is " + FileKind::describe (kind) +
                        ", not a regular file; only a regular file is replaced" };
}

void checkFolder (const juce::File& folder, const juce::String& what)
{
    const auto kind = FileKind::of (folder);
    if (kind == FileKind::Kind::missing)
        throw BadInput{ what + " " + folder.getFullPathName() + " does not exist" };
    if (kind != FileKind::Kind::folder)
        throw BadInput{ what + " " + folder.getFullPathName() + " is " + FileKind::describe (kind) + ", not a folder" };
}

// The checks of an output file that do not need its input opened. Nothing
// the run reads is ever overwritten, however the paths are spelt.
// Windows would open the device, which "exists" and takes any bytes.
void checkNotADevice (const juce::File& file, const juce::String& what)
{
#if JUCE_WINDOWS
    if (const auto device = ReservedNames::windowsDevice (file.getFileName()); device.isNotEmpty())
        throw BadInput{ what + " " + file.getFullPathName() + ": " + device +
                        " is a device name reserved on Windows (with any extension); "
                        "choose another name" };
#else
    juce::ignoreUnused (file, what);
#endif
}

// The order matters for the message: the job's own input is also in `inputs`, so it is compared
// first to get the plainer wording. The format test at the end is what lets makeJob dereference
// the result of AudioFormats::forFile.
void checkOutput (const juce::File& output, const juce::File& ownInput, const RenderOptions& o, const InputKeys& inputs)
{
    const auto name = output.getFullPathName();
    checkNotADevice (output, "output");
    if (FileKind::of (output) == FileKind::Kind::folder)
        throw BadInput{ "output " + name + " is a folder" };
    if (FileIdentity::same (output, ownInput))
        throw BadInput{ "the output file is the input file" };
    // In a batch whose folder also holds inputs, one input's output can land on another input that
    // has yet to be read. The set catches that with one lookup per output, where comparing pairs
    // would grow with the square of the batch.
    if (inputs.count (FileKey::of (output)) > 0)
        throw BadInput{ "output " + name + " is one of the input files" };
    if (o.preset != juce::File() && FileIdentity::same (output, o.preset))
        throw BadInput{ "output " + name + " is the preset file" };
    if (o.savePreset != juce::File() && FileIdentity::same (output, o.savePreset))
        throw BadInput{ "output " + name + " is also the --save-preset file" };
    checkReplaceable (output, "output file", o.force);
    checkFolder (output.getParentDirectory(), "output folder");
    if (AudioFormats::forFile (output) == nullptr)
        throw BadInput{ "output " + output.getFileName() + ": unsupported format (.wav, .aif, .aiff or .flac)" };
}

// Runs before any input is opened, so a bad --save-preset refuses even a batch as a whole. Clashes
// with outputs are left to the callers, which know the output names.
void checkSavePreset (const RenderOptions& o, const InputKeys& inputs)
{
    const auto& file = o.savePreset;
    const auto name = file.getFullPathName();
    checkNotADevice (file, "--save-preset");
    if (FileKind::of (file) == FileKind::Kind::folder)
        throw BadInput{ "preset " + name + " is a folder" };
    if (inputs.count (FileKey::of (file)) > 0)
        throw BadInput{ "--save-preset " + name + " is an input file" };
    checkReplaceable (file, "preset file", o.force);
    checkFolder (file.getParentDirectory(), "preset folder");
}

// With a format set, only the last extension is replaced: "take.1.aif" with "flac" becomes
// "take.1.flac". Without one the name is kept whole, so the input's extension also picks the
// output format.
juce::File batchOutputFor (const juce::File& input, const RenderOptions& o)
{
    const auto name = o.format.isEmpty() ? input.getFileName() : input.getFileNameWithoutExtension() + "." + o.format;
    return ArgumentNames::fileIn (o.outDir, name);
}

// On file systems that ignore case, "A.wav" and "a.wav" are one file.
juce::String collisionKey (const juce::String& name)
{
#if JUCE_WINDOWS || JUCE_MAC
    // Only file names are compared, because all outputs of a batch share one folder.
    return name.toLowerCase();
#else
    return name;
#endif
}

// Throws BadInput for the first fault found. The input is opened before the output is checked, so
// an unreadable input is reported ahead of a bad output, and its own sample format is known when
// the output's is chosen.
RenderJob makeJob (const juce::File& input, const juce::File& output, const RenderOptions& o, const InputKeys& inputs)
{
    RenderJob job{ AudioInput::open (input), output, {} };
    checkOutput (output, input, o, inputs);
    job.samples = SampleFormat::choose (o.bits, job.input, *AudioFormats::forFile (output));
    return job;
}
} // namespace

RenderPlan RenderPlan::make (const RenderOptions& o)
{
    RenderPlan plan;
    InputKeys inputs;
    for (const auto& input : o.inputs)
        inputs.insert (FileKey::of (input));

    if (o.savePreset != juce::File())
    {
        // Done before the preset to restore is loaded and before any job is made.
        checkSavePreset (o, inputs);
        if (! o.isBatch() && FileIdentity::same (o.savePreset, o.output))
            throw BadInput{ "--save-preset " + o.savePreset.getFullPathName() + " is the output file" };
    }

    if (! o.isBatch())
    {
        // Needs at least one input. Nothing catches here, so a fault in the one file ends the run.
        plan.jobs.push_back (makeJob (o.inputs.front(), o.output, o, inputs));
        plan.presetState = PresetFile::chosen (o);
        return plan;
    }

    checkFolder (o.outDir, "output folder");
    // Outside the try block below, so a bad preset refuses the batch once instead of once per
    // input.
    plan.presetState = PresetFile::chosen (o);

    // Two inputs that would render to one file refuse the batch, before
    // anything is rendered.
    std::unordered_map<juce::String, juce::File> firstWithName;
    // Left empty when no preset is to be saved, which switches off the comparison in the loop.
    const auto savePresetKey = o.savePreset != juce::File() ? FileKey::of (o.savePreset) : juce::String();
    for (const auto& input : o.inputs)
    {
        const auto output = batchOutputFor (input, o);
        const auto key = collisionKey (output.getFileName());
        // emplace leaves an existing entry alone, so `found` is the earlier input and both can be
        // named. With --format wav, "a.aif" and "a.flac" both give "a.wav" and are refused; so is
        // the same input listed twice.
        const auto [found, isNew] = firstWithName.emplace (key, input);
        if (! isNew)
            throw BadInput{ "inputs " + found->second.getFullPathName() + " and " + input.getFullPathName() +
                            " would both render to " + output.getFullPathName() + "; nothing rendered" };
        // checkOutput tests this too, but there it would refuse just the one input. Found here, it
        // stops the batch.
        if (savePresetKey.isNotEmpty() && FileKey::of (output) == savePresetKey)
            throw BadInput{ "--save-preset " + o.savePreset.getFullPathName() + " is an output file" };
    }

    PlanningProgress progress (! o.quiet && Progress::stderrIsTerminal(), o.inputs.size());
    for (const auto& input : o.inputs)
    {
        // Each pass adds to either the jobs or the refusals, so their sum is the number of inputs
        // already dealt with: 0 on the first pass, 1 on the second.
        progress.checked (plan.jobs.size() + (size_t) plan.refused.size());
        try
        {
            // makeJob throws before push_back runs, so a refused input leaves no half-made job.
            // Other exception types are not caught and end the planning.
            plan.jobs.push_back (makeJob (input, batchOutputFor (input, o), o, inputs));
        }
        catch (const BadInput& bad)
        {
            plan.refused.add (input.getFullPathName() + ": " + bad.message);
        }
    }
    return plan;
}
