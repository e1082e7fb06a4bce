/*
 * Turns a preset, from a file or from the built-in set, into the host layer's state, and turns
 * such a state back into a file. Reading follows one path whatever the source: take the component
 * state out of its wrapping, ask HostedPresets whether it can be restored, and hand on the host
 * layer's form. Refusals on the reading side are thrown as BadInput with the preset's name in
 * front, while saving reports through an error string and a null pointer.
 */
#include "PresetFile.h"

#include "BadInput.h"
#include "FactoryPresets.h"
#include "FileKind.h"
#include "HostedPresets.h"
#include "PendingFile.h"
#include "ReadableFile.h"
#include "VstPresetFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace PresetFile
{
namespace
{
// The name's ending alone decides, in any case, so WARM.VSTPRESET counts. Reading and saving both
// ask here, which keeps a saved file readable under the name it was given.
bool isVstPreset (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".vstpreset");
}

// The host layer's state for the component state in a .vstpreset file's
// bytes; throws BadInput with the reason the file is refused.
juce::MemoryBlock fromVstPreset (const juce::MemoryBlock& bytes, const juce::String& name)
{
    const auto contents = VstPresetFile::read (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize(),
                                               FactoryPresets::classId());
    // The error text completes a sentence that starts with the preset's name, so it has to read on
    // from "preset NAME ".
    if (! contents.contents)
        throw BadInput{ "preset " + name + " " + contents.error };
    const juce::MemoryBlock component (contents.contents->componentState.data(),
                                       contents.contents->componentState.size());
    // Tested on the bare component state, before the host layer's frame goes around it. The same
    // test serves states that arrive already framed.
    if (const auto why = HostedPresets::whyNotRestored (component); why.isNotEmpty())
        throw BadInput{ "preset " + name + " " + why };
    return HostedPresets::hostStateFor (component);
}
} // namespace

bool holdsHalvernState (const juce::MemoryBlock& hostState)
{
    const auto component = HostedPresets::componentStateIn (hostState);
    // The order matters: the component is dereferenced only once one has been found.
    return component && HostedPresets::whyNotRestored (*component).isEmpty();
}

juce::MemoryBlock read (const juce::File& file)
{
    const auto name = file.getFullPathName();
    const auto kind = FileKind::of (file);
    if (kind == FileKind::Kind::folder)
        throw BadInput{ "preset " + name + " is a folder" };
    if (kind == FileKind::Kind::missing)
        throw BadInput{ "preset file " + name + " cannot be read: it does not exist" };
    const auto opened = ReadableFile::open (file);
    if (opened.stream == nullptr)
        throw BadInput{ "preset " + name + " " + opened.error };
    const auto size = opened.stream->getTotalLength();
    // A file of exactly 1048576 bytes still passes; one byte more is refused before any memory is
    // taken for it.
    if (size > maximumSize)
        throw BadInput{ "preset " + name + " is not a Halvern preset (" + juce::File::descriptionOfSizeInBytes (size) +
                        "; a preset is a few kB)" };

    juce::MemoryBlock state;
    // An empty file delivers all of its 0 bytes, so the second test is what refuses it. The first
    // catches a file that ends early or fails while being read.
    if (opened.stream->readIntoMemoryBlock (state) != (size_t) size || state.getSize() == 0)
        throw BadInput{ "preset " + name + " cannot be read" };
    if (isVstPreset (file))
        return fromVstPreset (state, name);

    // The host layer's own state: the plug-in must take what it frames.
    const auto component = HostedPresets::componentStateIn (state);
    if (! component)
        throw BadInput{ "preset " + name + " is not a Halvern preset" };
    if (const auto why = HostedPresets::whyNotRestored (*component); why.isNotEmpty())
        throw BadInput{ "preset " + name + " " + why };
    // The bytes go back with their frame as read; the component was taken out just to be checked.
    return state;
}

std::optional<juce::MemoryBlock> chosen (const RenderOptions& options)
{
    // A factory name is looked at before a file, so it wins when both fields are set.
    if (options.factoryPreset.isNotEmpty())
    {
        const auto* preset = FactoryPresets::find (options.factoryPreset.toStdString());
        if (preset == nullptr)
            throw BadInput{ "no factory preset named \"" + options.factoryPreset +
                            "\" (see --list-presets; a preset file of that name is given as ./" +
                            options.factoryPreset + ")" };
        // A factory preset is held as a complete .vstpreset image, so it passes through the same
        // parsing and checks as a file from disk.
        const juce::MemoryBlock file (preset->vstpreset.data(), preset->vstpreset.size());
        return fromVstPreset (file, "\"" + juce::String (preset->name) + "\"");
    }
    if (options.preset != juce::File())
        return read (options.preset);
    return std::nullopt;
}

std::unique_ptr<PendingFile> prepare (const juce::File& file, const juce::MemoryBlock& hostState, juce::String& error)
{
    auto data = hostState;
    // A .vstpreset holds the component state without the host layer's frame, so the frame comes
    // off first. For other names the state is written as it is.
    if (isVstPreset (file))
    {
        const auto component = HostedPresets::componentStateIn (hostState);
        if (! component || component->isEmpty())
        {
            error = "the plug-in gave no component state";
            return nullptr;
        }
        const auto* bytes = static_cast<const std::uint8_t*> (component->getData());
        const auto preset = VstPresetFile::write (FactoryPresets::classId(),
                                                  VstPresetFile::Bytes (bytes, bytes + component->getSize()));
        data = juce::MemoryBlock (preset.data(), preset.size());
    }

    auto pending = std::make_unique<PendingFile> (file);
    if (pending->file().openedOk())
        pending->file().write (data.getData(), data.getSize());
    // A failed open skips the write but is not reported there: the result of finish() decides
    // whether the caller gets a file.
    const auto finished = pending->finish();
    if (finished.failed())
    {
        error = finished.getErrorMessage();
        return nullptr;
    }
    return pending;
}
} // namespace PresetFile
