#include "PluginProcessor.h"

#include "EditorScale.h"
#include "StateGate.h"
#include "StateTextCheck.h"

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
    // JUCE's UTF-8 reader and XML parser trust their input, so every byte is
    // checked first (StateGate): the frame of copyXmlToBinary, then the text
    // as the XML JUCE writes, within a saved state's depth, attributes,
    // children and size.
    if (data == nullptr || sizeInBytes <= 0)
        return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (! StateGate::checkStateBlob (bytes, (std::size_t) sizeInBytes).empty())
        return nullptr;

    std::string problem;
    const auto text = StateGate::blobText (bytes, (std::size_t) sizeInBytes, problem);
    return StateTextCheck::parse (text->data(), text->size());
}

namespace
{
// Of the restored tree's children naming one parameter, keeps the one the
// parameter tree takes the value from (JUCE links every child naming a
// parameter in turn, so the last one wins, as in every earlier version) and
// drops the earlier repeats, which never had an effect; a kept child's value
// that is no number is removed. Children naming no
// parameter of this version (a later version's parameters) and every
// attribute are kept, so that they are saved again.
void keepOneChildPerParameter (juce::ValueTree& restored, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    juce::StringArray ids;
    for (auto* parameter : parameters)
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->paramID);

    juce::StringArray linked;
    for (int i = restored.getNumChildren(); --i >= 0;)
    {
        const auto child = restored.getChild (i);
        if (! child.hasProperty ("id"))
            continue;
        const auto id = child.getProperty ("id").toString();
        if (! ids.contains (id))
            continue;
        if (linked.contains (id))
        {
            restored.removeChild (i, nullptr);
            continue;
        }
        linked.add (id);

        // A value is a plain decimal number, as the plug-in writes it. JUCE
        // would read any other text as some number ("abc" and "0x100" as 0,
        // so the range's minimum; "nan" unclamped into the signal path), so
        // a child whose value is no such number counts as one without a
        // value, and its parameter takes its default, as for a missing
        // value: the other parameters of a hand-edited state still restore.
        auto kept = restored.getChild (i);
        if (kept.hasProperty ("value") &&
            ! StateGate::plainDecimal (kept.getProperty ("value").toString().toStdString()))
            kept.removeProperty ("value", nullptr);
    }
}
} // namespace

void Template01AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseStateBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateTreeType))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    keepOneChildPerParameter (restored, getParameters());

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
