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
// The type of the tree the plug-in saves as its state.
constexpr const char* halvernStateType = "Hushdeep_1";

// The text of a binary XML frame (magic "VC2!", little-endian length, UTF-8
// text, zero byte), or nothing when the bytes are not one.
std::optional<juce::String> frameText (const juce::MemoryBlock& block)
{
    const auto size = block.getSize();
    if (size <= 8 || block.getBitRange (0, 32) != 0x21324356)
        return std::nullopt;
    const auto length = (juce::int64) block.getBitRange (32, 32);
    if (length <= 0 || length > (juce::int64) size - 8)
        return std::nullopt;
    const auto* text = static_cast<const char*> (block.getData()) + 8;
    const auto bytes = strnlen (text, (size_t) length);
    if (! juce::CharPointer_UTF8::isValidString (text, (int) bytes))
        return std::nullopt;
    return juce::String::fromUTF8 (text, (int) bytes);
}

// The name of the root element of XML text, without parsing the rest.
juce::String rootTag (const juce::String& text)
{
    auto t = text.trimStart();
    if (t.startsWith ("<?"))
        t = t.fromFirstOccurrenceOf ("?>", false, false).trimStart();
    if (! t.startsWithChar ('<'))
        return {};
    return t.substring (1).initialSectionNotContaining (" \t\r\n/>");
}

// Only the markup the host layer writes: no comments, document types or
// processing instructions but the declaration, which the framework's XML
// parser mishandles in malformed input.
bool usesPlainXml (const juce::String& text)
{
    return ! text.contains ("<!") && text.substring (2).indexOf ("<?") < 0;
}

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
    if (! contents.contents)
        throw BadInput{ "preset " + name + " " + contents.error };
    const juce::MemoryBlock component (contents.contents->componentState.data(),
                                       contents.contents->componentState.size());
    if (! HostedPresets::isHalvernState (component))
        throw BadInput{ "preset " + name + " is not a Halvern preset (its component state is another plug-in's)" };
    return HostedPresets::hostStateFor (component);
}
} // namespace

bool holdsHalvernState (const juce::MemoryBlock& hostState)
{
    const auto outer = frameText (hostState);
    if (! outer || ! usesPlainXml (*outer) || rootTag (*outer) != "VST3PluginState")
        return false;

    const auto xml = juce::parseXML (*outer);
    if (xml == nullptr || ! xml->hasTagName ("VST3PluginState"))
        return false;
    const auto* component = xml->getChildByName ("IComponent");
    if (component == nullptr)
        return false;

    juce::MemoryBlock inner;
    if (! inner.fromBase64Encoding (component->getAllSubText()))
        return false;
    const auto text = frameText (inner);
    return text && rootTag (*text) == halvernStateType;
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
    if (size > maximumSize)
        throw BadInput{ "preset " + name + " is not a Halvern preset (" + juce::File::descriptionOfSizeInBytes (size) +
                        "; a preset is a few kB)" };

    juce::MemoryBlock state;
    if (opened.stream->readIntoMemoryBlock (state) != (size_t) size || state.getSize() == 0)
        throw BadInput{ "preset " + name + " cannot be read" };
    if (isVstPreset (file))
        state = fromVstPreset (state, name);
    if (! holdsHalvernState (state))
        throw BadInput{ "preset " + name + " is not a Halvern preset" };
    return state;
}

std::optional<juce::MemoryBlock> chosen (const RenderOptions& options)
{
    if (options.factoryPreset.isNotEmpty())
    {
        const auto* preset = FactoryPresets::find (options.factoryPreset.toStdString());
        if (preset == nullptr)
            throw BadInput{ "no factory preset named \"" + options.factoryPreset +
                            "\" (see --list-presets; a preset file of that name is given as ./" +
                            options.factoryPreset + ")" };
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
    const auto finished = pending->finish();
    if (finished.failed())
    {
        error = finished.getErrorMessage();
        return nullptr;
    }
    return pending;
}
} // namespace PresetFile
