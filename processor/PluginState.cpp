#include "PluginProcessor.h"

#include "EditorScale.h"
#include "StateTextCheck.h"

#include <cmath>
#include <cstring>

// Saving and restoring the processor's state: the parameter tree as XML in
// JUCE's binary frame. The bytes written are what hosts keep in projects, so
// their layout never changes.

void Template01AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState() first writes every parameter's current value into the tree,
    // so a change made just before the save is not lost.
    const auto state = parameterManager.treeState.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> Template01AudioProcessor::parseStateBlob (const void* data, int sizeInBytes)
{
    // The layout of copyXmlToBinary: magic, length, UTF-8 text, zero byte.
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto readInt = [bytes] (int offset)
    {
        return (std::uint32_t) bytes[offset] | (std::uint32_t) bytes[offset + 1] << 8 |
               (std::uint32_t) bytes[offset + 2] << 16 | (std::uint32_t) bytes[offset + 3] << 24;
    };

    if (readInt (0) != 0x21324356) // "VC2!"
        return nullptr;

    const auto length = static_cast<std::int32_t> (readInt (4));
    if (length <= 0)
        return nullptr;

    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    const auto available = static_cast<int> (strnlen (text, (size_t) std::min (length, sizeInBytes - 8)));

    // JUCE's UTF-8 reader and XML parser trust their input: they can read
    // past the end of malformed text and recurse once per level of nesting.
    // A saved state is always valid UTF-8 in the plain XML that JUCE writes,
    // two levels deep, so anything else is refused unparsed.
    return StateTextCheck::parse (text, available, StateTextCheck::savedStateDepth);
}

namespace
{
// Keeps, of the restored tree's children, the one the parameter tree takes
// each parameter's value from (JUCE links every child naming a parameter in
// turn, so the last one wins, as in every earlier version) and drops the
// rest: earlier repeats of a parameter and children that name none never
// had an effect, and are not written back either.
void keepOnlyTheParametersChildren (juce::ValueTree& restored,
                                    const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    juce::StringArray ids;
    for (auto* parameter : parameters)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->paramID);

    juce::StringArray linked;
    for (int i = restored.getNumChildren(); --i >= 0;)
    {
        const auto child = restored.getChild (i);
        const auto id = child.getProperty ("id").toString();
        if (child.hasProperty ("id") && ids.contains (id) && ! linked.contains (id))
            linked.add (id);
        else
            restored.removeChild (i, nullptr);
    }
}
} // namespace

void Template01AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseStateBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateTreeType))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    keepOnlyTheParametersChildren (restored, getParameters());

    // A value that reads as NaN ("nan" in a damaged or hand-made state) would
    // pass the range unclamped and put NaN into the signal path; such a child
    // counts as one without a value, and its parameter takes its default.
    for (auto child : restored)
        if (child.hasProperty ("value") && std::isnan (static_cast<double> (child.getProperty ("value"))))
            child.removeProperty ("value", nullptr);

    auto& tree = parameterManager.treeState;
    EditorScale::keepWhenAbsent (tree.state, restored);
    tree.replaceState (restored);

    // The tree has set every parameter from its child (or to its default) and
    // through its range; JUCE 7.0.5 writes back only the values that changed,
    // so write them all, and every child carries the value in effect.
    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            auto child = tree.state.getChildWithProperty ("id", ranged->paramID);
            if (child.isValid())
                child.setProperty ("value", static_cast<double> (tree.getRawParameterValue (ranged->paramID)->load()),
                                   nullptr);
        }
    }
}
