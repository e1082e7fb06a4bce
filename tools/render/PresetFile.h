#pragma once

#include "PendingFile.h"
#include "RenderOptions.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// The plug-in states halvern-render restores (--preset) and saves
// (--save-preset): the hosted plug-in's whole state as the VST3 host layer
// gets and sets it. Every preset file format is read and written here: a
// file whose name ends in .vstpreset is a VST3 preset file (what DAWs save
// and the factory presets are), any other the host layer's own state.
namespace PresetFile
{
// Larger files are refused by their size, before they are read.
constexpr juce::int64 maximumSize = 1 << 20;

// The state in a preset file, checked to be a Halvern state; throws BadInput
// with a one-line reason otherwise.
juce::MemoryBlock read (const juce::File& file);

// The state --preset chose: a factory preset by name, or a file; nothing
// when no preset was given.
std::optional<juce::MemoryBlock> chosen (const RenderOptions& options);

// Writes the state into a pending file (see PendingFile), finished and ready to
// take its name; nothing, with the failure in `error`, when it cannot be
// written.
std::unique_ptr<PendingFile> prepare (const juce::File& file, const juce::MemoryBlock& hostState, juce::String& error);

// Whether a hosted plug-in's state carries a Halvern processor state: the
// host layer's frame around the component state, which must be the
// plug-in's own saved tree. Another plug-in's state, or the host frame
// around anything else, is not.
bool holdsHalvernState (const juce::MemoryBlock& hostState);
} // namespace PresetFile
