#include "RenderPlan.h"

#include "AudioFormats.h"
#include "BadInput.h"
#include "FileIdentity.h"
#include "FileKey.h"
#include "PlanningProgress.h"
#include "PresetFile.h"
#include "Progress.h"

#include <unordered_map>
#include <unordered_set>

namespace
{
// The identities of every input, to check each output against all of them
// at once.
using InputKeys = std::unordered_set<juce::String>;

// The checks of an output file that do not need its input opened. Nothing
// the run reads is ever overwritten, however the paths are spelt.
void checkOutput (const juce::File& output, const juce::File& ownInput, const RenderOptions& o, const InputKeys& inputs)
{
    const auto name = output.getFullPathName();
    if (output.isDirectory())
        throw BadInput{ "output " + name + " is a folder" };
    if (FileIdentity::same (output, ownInput))
        throw BadInput{ "the output file is the input file" };
    if (inputs.count (FileKey::of (output)) > 0)
        throw BadInput{ "output " + name + " is one of the input files" };
    if (o.preset != juce::File() && FileIdentity::same (output, o.preset))
        throw BadInput{ "output " + name + " is the preset file" };
    if (o.savePreset != juce::File() && FileIdentity::same (output, o.savePreset))
        throw BadInput{ "output " + name + " is also the --save-preset file" };
    if (output.exists() && ! o.force)
        throw BadInput{ "output file " + name + " exists (use --force to overwrite)" };
    if (! output.getParentDirectory().isDirectory())
        throw BadInput{ "output folder " + output.getParentDirectory().getFullPathName() + " does not exist" };
    if (AudioFormats::forFile (output) == nullptr)
        throw BadInput{ "output " + output.getFileName() + ": unsupported format (.wav, .aif, .aiff or .flac)" };
}

void checkSavePreset (const RenderOptions& o, const InputKeys& inputs)
{
    const auto& file = o.savePreset;
    const auto name = file.getFullPathName();
    if (file.isDirectory())
        throw BadInput{ "preset " + name + " is a folder" };
    if (inputs.count (FileKey::of (file)) > 0)
        throw BadInput{ "--save-preset " + name + " is an input file" };
    if (file.exists() && ! o.force)
        throw BadInput{ "preset file " + name + " exists (use --force to overwrite)" };
    if (! file.getParentDirectory().isDirectory())
        throw BadInput{ "preset folder " + file.getParentDirectory().getFullPathName() + " does not exist" };
}

juce::File batchOutputFor (const juce::File& input, const RenderOptions& o)
{
    const auto name = o.format.isEmpty() ? input.getFileName() : input.getFileNameWithoutExtension() + "." + o.format;
    return o.outDir.getChildFile (name);
}

// On file systems that ignore case, "A.wav" and "a.wav" are one file.
juce::String collisionKey (const juce::String& name)
{
#if JUCE_WINDOWS || JUCE_MAC
    return name.toLowerCase();
#else
    return name;
#endif
}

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
        checkSavePreset (o, inputs);
        if (! o.isBatch() && FileIdentity::same (o.savePreset, o.output))
            throw BadInput{ "--save-preset " + o.savePreset.getFullPathName() + " is the output file" };
    }

    if (! o.isBatch())
    {
        plan.jobs.push_back (makeJob (o.inputs.front(), o.output, o, inputs));
        plan.presetState = PresetFile::chosen (o);
        return plan;
    }

    if (! o.outDir.isDirectory())
        throw BadInput{ "output folder " + o.outDir.getFullPathName() + " does not exist" };
    plan.presetState = PresetFile::chosen (o);

    // Two inputs that would render to one file refuse the batch, before
    // anything is rendered.
    std::unordered_map<juce::String, juce::File> firstWithName;
    const auto savePresetKey = o.savePreset != juce::File() ? FileKey::of (o.savePreset) : juce::String();
    for (const auto& input : o.inputs)
    {
        const auto output = batchOutputFor (input, o);
        const auto key = collisionKey (output.getFileName());
        const auto [found, isNew] = firstWithName.emplace (key, input);
        if (! isNew)
            throw BadInput{ "inputs " + found->second.getFullPathName() + " and " + input.getFullPathName() +
                            " would both render to " + output.getFullPathName() + "; nothing rendered" };
        if (savePresetKey.isNotEmpty() && FileKey::of (output) == savePresetKey)
            throw BadInput{ "--save-preset " + o.savePreset.getFullPathName() + " is an output file" };
    }

    PlanningProgress progress (! o.quiet && Progress::stderrIsTerminal(), o.inputs.size());
    for (const auto& input : o.inputs)
    {
        progress.checked (plan.jobs.size() + (size_t) plan.refused.size());
        try
        {
            plan.jobs.push_back (makeJob (input, batchOutputFor (input, o), o, inputs));
        }
        catch (const BadInput& bad)
        {
            plan.refused.add (input.getFullPathName() + ": " + bad.message);
        }
    }
    return plan;
}
