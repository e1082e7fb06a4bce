#include "PresetFile.h"

#include "BadInput.h"
#include "PendingFile.h"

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
    if (file.isDirectory())
        throw BadInput{ "preset " + name + " is a folder" };
    if (! file.existsAsFile())
        throw BadInput{ "preset " + name + " cannot be read: it does not exist" };
    if (file.getSize() > maximumSize)
        throw BadInput{ "preset " + name + " is not a Halvern preset (" +
                        juce::File::descriptionOfSizeInBytes (file.getSize()) + "; a preset is a few kB)" };

    juce::MemoryBlock state;
    if (! file.loadFileAsData (state) || state.getSize() == 0)
        throw BadInput{ "preset " + name + " cannot be read" };
    if (! holdsHalvernState (state))
        throw BadInput{ "preset " + name + " is not a Halvern preset" };
    return state;
}

juce::Result write (const juce::File& file, const juce::MemoryBlock& hostState)
{
    PendingFile pending (file);
    if (! pending.file().openedOk())
        return pending.file().close();
    pending.file().write (hostState.getData(), hostState.getSize());
    return pending.commit();
}
} // namespace PresetFile
