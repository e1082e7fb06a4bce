#include "HostedPresets.h"

#include "Vst3FactoryReader.h"
#include "processor/StateTextCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace HostedPresets
{
namespace
{
// How JUCE's VST3 host layer wraps the component's and controller's states.
constexpr const char* hostStateTag = "VST3PluginState";
constexpr const char* componentTag = "IComponent";

// The root tag of the plug-in's state.
constexpr const char* stateTreeType = "Hushdeep_1";

// The host layer's frame: VST3PluginState and its IComponent and
// IEditController children, each the base64 of a state; a frame is at most
// a little more than the two encoded (4/3 of their bytes each).
constexpr StateGate::XmlLimits hostStateXml{ 2, 8, 8, 4 * StateGate::maximumStateBytes };

const std::uint8_t* bytesOf (const juce::MemoryBlock& block)
{
    return static_cast<const std::uint8_t*> (block.getData());
}

// The root element's tag when the text starts as XML does (blanks and a
// declaration, then "<" and a name); empty otherwise. Reads the bytes only
// (they are not checked yet, so JUCE's string classes must not see them).
juce::String rootTagOf (std::string_view xml)
{
    const auto blank = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto nameChar = [] (char c)
    { return std::isalnum ((unsigned char) c) != 0 || c == '_' || c == ':' || c == '.' || c == '-'; };
    std::size_t i = 0;
    while (i < xml.size() && blank (xml[i]))
        ++i;
    if (xml.substr (i, 5) == "<?xml")
    {
        const auto end = xml.find ("?>", i);
        if (end == std::string_view::npos)
            return {};
        i = end + 2;
        while (i < xml.size() && blank (xml[i]))
            ++i;
    }
    if (i >= xml.size() || xml[i] != '<')
        return {};
    const auto start = ++i;
    while (i < xml.size() && nameChar (xml[i]))
        ++i;
    return juce::String (std::string (xml.substr (start, i - start)));
}

// The state in one of the frame's children, decoded by the gate (what the
// host layer's base64 decoder then reads is known to be well-formed).
std::optional<juce::MemoryBlock> stateIn (const juce::XmlElement& frame, const char* tag)
{
    const auto* child = frame.getChildByName (tag);
    if (child == nullptr)
        return std::nullopt;
    std::string problem;
    const auto decoded =
        StateGate::decodeBase64 (child->getAllSubText().toStdString(), StateGate::maximumStateBytes, problem);
    if (! decoded)
        return std::nullopt;
    return juce::MemoryBlock (decoded->data(), decoded->size());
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
    std::string problem;
    const auto text = StateGate::blobText (bytesOf (hostState), hostState.getSize(), problem);
    if (! text || hostState.getSize() > hostStateXml.maxBytes)
        return std::nullopt;
    const auto xml = StateTextCheck::parse (text->data(), text->size(), hostStateXml);
    if (xml == nullptr || ! xml->hasTagName (hostStateTag))
        return std::nullopt;

    // The host layer decodes the controller's state too, and hands it on.
    if (xml->getChildByName ("IEditController") != nullptr && ! stateIn (*xml, "IEditController"))
        return std::nullopt;
    return stateIn (*xml, componentTag);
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
    return StateGate::checkComponentState (bytesOf (state), state.getSize()).empty();
}

juce::String whyNotRestored (const juce::MemoryBlock& state)
{
    const juce::String foreign = "is not a Halvern preset (its component state is another plug-in's)";
    std::string problem;
    const auto size = StateGate::blobSizeInComponentState (bytesOf (state), state.getSize(), problem);
    if (! size)
        return "is damaged: " + juce::String (problem);

    // Not framed as the plug-in frames its state, or XML with another root:
    // another plug-in's. Anything else is judged by the plug-in's own checks.
    const auto text = StateGate::blobText (bytesOf (state), *size, problem);
    if (! text)
        return foreign;
    const auto tag = rootTagOf (*text);
    if (tag.isNotEmpty() && ! tag.equalsIgnoreCase (stateTreeType))
        return foreign;

    if (const auto why = StateGate::checkComponentState (bytesOf (state), state.getSize()); ! why.empty())
        return "is damaged: " + juce::String (why);
    return {};
}
} // namespace HostedPresets
