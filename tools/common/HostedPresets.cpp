#include "HostedPresets.h"

#include "Vst3FactoryReader.h"

#include <cstring>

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
    // For frames the host layer wrote itself: untrusted files go through
    // the readers of their own format first.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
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
    const auto* bytes = static_cast<const char*> (state.getData());
    auto size = state.getSize();
    const auto idLength = std::strlen (privateDataId);

    if (size >= idLength + 16 && std::memcmp (bytes + size - idLength, privateDataId, idLength) == 0)
    {
        const auto privateSize = (std::uint64_t) juce::ByteOrder::littleEndianInt64 (bytes + size - idLength - 8);
        if (privateSize > size - idLength - 16)
            return false;
        size -= idLength + 16 + privateSize;
        if (juce::ByteOrder::littleEndianInt64 (bytes + size) != 0)
            return false;
    }

    // The blob: "VC2!", the XML's length, the XML, a zero byte.
    if (size < 9 || std::memcmp (bytes, "VC2!", 4) != 0)
        return false;
    const auto length = (std::int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0 || (std::uint64_t) length > size - 8)
        return false;

    // The root element's tag, after an optional declaration; the plug-in
    // checks the rest itself (and is guarded against XML that the framework's
    // parser would never finish), so nothing here parses the whole text.
    auto text = juce::String::fromUTF8 (bytes + 8, length);
    if (text.startsWith ("<?"))
        text = text.fromFirstOccurrenceOf ("?>", false, false);
    text = text.trimStart();
    const auto tag = text.substring (1).initialSectionNotContaining (" \t\r\n/>");
    return text.startsWithChar ('<') && tag.equalsIgnoreCase (stateTreeType);
}
} // namespace HostedPresets
