#include "HostedPresets.h"

#include "Vst3FactoryReader.h"
#include "processor/StateTextCheck.h"

#include <cstring>
#include <limits>

namespace HostedPresets
{
namespace
{
// How JUCE's VST3 host layer wraps the component's and controller's states.
constexpr const char* hostStateTag = "VST3PluginState";
constexpr const char* componentTag = "IComponent";

// The end of JUCE's VST3 wrapper's state: 8 zero bytes, the private data,
// its size as a 64-bit little-endian integer, then this identifier.
constexpr const char* privateDataId = "JUCEPrivateData";

// The root tag of the plug-in's state.
constexpr const char* stateTreeType = "Hushdeep_1";

// The host layer's frame: VST3PluginState and its IComponent and
// IEditController children.
constexpr int hostStateDepth = 2;

// The part of a component state that is the plug-in's state blob: without
// JUCE's VST3 wrapper's private-data trailer, if there is one; nothing when
// the trailer is malformed.
std::optional<std::size_t> blobSize (const juce::MemoryBlock& state)
{
    const auto* bytes = static_cast<const char*> (state.getData());
    auto size = state.getSize();
    const auto idLength = std::strlen (privateDataId);

    if (size >= idLength + 16 && std::memcmp (bytes + size - idLength, privateDataId, idLength) == 0)
    {
        const auto privateSize = (std::uint64_t) juce::ByteOrder::littleEndianInt64 (bytes + size - idLength - 8);
        if (privateSize > size - idLength - 16)
            return std::nullopt;
        size -= idLength + 16 + privateSize;
        if (juce::ByteOrder::littleEndianInt64 (bytes + size) != 0)
            return std::nullopt;
    }
    return size;
}

// The text of a state blob ("VC2!", the XML's length, the XML, a zero byte)
// as the plug-in takes it: the length's bytes, or fewer when the blob ends
// first, up to a zero byte; nothing when the frame is not one.
std::optional<std::string> blobText (const char* bytes, std::size_t size)
{
    if (size <= 8 || std::memcmp (bytes, "VC2!", 4) != 0)
        return std::nullopt;
    const auto length = (std::int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return std::nullopt;
    return std::string (bytes + 8, strnlen (bytes + 8, std::min ((std::size_t) length, size - 8)));
}

// Whether XML text's root element has this tag (in any case), after an
// optional declaration, without parsing the rest.
bool rootTagIs (const juce::String& xml, const char* tag)
{
    auto text = xml;
    if (text.startsWith ("<?"))
        text = text.fromFirstOccurrenceOf ("?>", false, false);
    text = text.trimStart();
    return text.startsWithChar ('<') &&
           text.substring (1).initialSectionNotContaining (" \t\r\n/>").equalsIgnoreCase (tag);
}
} // namespace

std::optional<std::string> audioComponentClassId (const juce::File& bundle, std::string& error)
{
    const auto factory = Vst3FactoryReader::read (bundle.getFullPathName().toStdString());
    if (! factory.factory)
    {
        error = factory.error;
        return std::nullopt;
    }

    for (const auto& c : factory.factory->classes)
        if (c.category == "Audio Module Class")
        {
            std::string hex;
            for (const auto b : c.cid)
                hex += juce::String::toHexString ((int) b).paddedLeft ('0', 2).toUpperCase().toStdString();
            return hex;
        }

    error = "the bundle's factory has no audio component";
    return std::nullopt;
}

juce::MemoryBlock hostStateFor (const juce::MemoryBlock& componentState)
{
    juce::XmlElement xml (hostStateTag);
    xml.createNewChildElement (componentTag)->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    return hostState;
}

std::optional<juce::MemoryBlock> componentStateIn (const juce::MemoryBlock& hostState)
{
    const auto text = blobText (static_cast<const char*> (hostState.getData()), hostState.getSize());
    if (! text || text->size() >= (std::size_t) std::numeric_limits<int>::max())
        return std::nullopt;
    const auto xml = StateTextCheck::parse (text->data(), (int) text->size(), hostStateDepth);
    if (xml == nullptr || ! xml->hasTagName (hostStateTag))
        return std::nullopt;
    const auto* component = xml->getChildByName (componentTag);
    juce::MemoryBlock state;
    if (component == nullptr || ! state.fromBase64Encoding (component->getAllSubText().trim()))
        return std::nullopt;
    return state;
}

juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    return componentStateIn (hostState).value_or (juce::MemoryBlock());
}

void restoreComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    const auto hostState = hostStateFor (state);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

bool isHalvernState (const juce::MemoryBlock& state)
{
    const auto size = blobSize (state);
    if (! size)
        return false;
    const auto* bytes = static_cast<const char*> (state.getData());

    // The blob: "VC2!", the XML's length, the XML, a zero byte.
    if (*size < 9 || std::memcmp (bytes, "VC2!", 4) != 0)
        return false;
    const auto length = (std::int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0 || (std::uint64_t) length > *size - 8)
        return false;

    return rootTagIs (juce::String::fromUTF8 (bytes + 8, length), stateTreeType);
}

juce::String whyNotRestored (const juce::MemoryBlock& state)
{
    const juce::String foreign = "is not a Halvern preset (its component state is another plug-in's)";
    const auto size = blobSize (state);
    const auto text = size ? blobText (static_cast<const char*> (state.getData()), *size) : std::nullopt;
    if (! text || text->size() >= (std::size_t) std::numeric_limits<int>::max() ||
        ! rootTagIs (juce::String::fromUTF8 (text->data(), (int) text->size()), stateTreeType))
        return foreign;

    // The plug-in's own checks of the text.
    const auto read = StateTextCheck::read (text->data(), (int) text->size(), StateTextCheck::savedStateDepth);
    if (read.xml == nullptr)
        return "is damaged: " + read.problem;
    if (! read.xml->hasTagName (stateTreeType))
        return foreign;
    return {};
}
} // namespace HostedPresets
