#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <string>

// Presets of a hosted Halvern: the component state a VST3 host keeps for it
// (what its IComponent::getState writes), and the class ID a .vstpreset
// file must carry for it.
namespace HostedPresets
{
// The class ID of the bundle's audio component, as 32 hex digits, read from
// its factory; nothing (and `error` set) if the factory cannot be read.
std::optional<std::string> audioComponentClassId (const juce::File& bundle, std::string& error);

// The plug-in's component state, exactly as its IComponent::getState wrote it.
juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin);

// Gives the plug-in a component state the way a host restores one (the
// component's setState, then the controller's setComponentState).
void restoreComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

// JUCE's VST3 host layer keeps a plug-in's state (getStateInformation) as an
// XML frame around the component's state; these convert between the two
// (the second checks the frame's text before parsing it, so it also takes
// frames read from files).
juce::MemoryBlock hostStateFor (const juce::MemoryBlock& componentState);
std::optional<juce::MemoryBlock> componentStateIn (const juce::MemoryBlock& hostState);

// Whether a component state holds a Halvern state: JUCE's VST3 wrapper's
// private-data trailer (when present) is well-formed, and what it frames is
// a state blob whose XML root is the plug-in's state tree.
bool isHalvernState (const juce::MemoryBlock& state);

// Why the plug-in would not restore this component state as a whole (it
// ignores a state that fails any of its checks, keeping its settings), as
// words that follow a file's name: "is not a Halvern preset (...)" or "is
// damaged: ..."; empty when the plug-in takes the state. The checks are the
// plug-in's own: the state blob's frame and its text.
juce::String whyNotRestored (const juce::MemoryBlock& state);
} // namespace HostedPresets
