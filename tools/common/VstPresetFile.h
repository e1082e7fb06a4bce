#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The VST3 preset file (.vstpreset), as Steinberg's SDK lays it out: a
// 48-byte header ('VST3', version 1, the audio component's class ID as 32
// ASCII hex digits, the offset of the chunk list), the chunks' data, and the
// chunk list ('List', entry count, then per entry a four-letter ID, offset and
// size). All integers little-endian. The component state is the 'Comp' chunk,
// the controller state (if any) the 'Cont' chunk.
namespace VstPresetFile
{
using Bytes = std::vector<std::uint8_t>;

struct Contents
{
    std::string classId; // 32 hex digits, as written in the file
    Bytes componentState;
    std::optional<Bytes> controllerState;
};

// The file for these states, with the chunks in the order Comp, Cont.
Bytes write (const std::string& classId, const Bytes& componentState, const Bytes* controllerState = nullptr);

struct ReadResult
{
    std::optional<Contents> contents;
    std::string error; // why the data is refused, when it is
};

// Reads a whole file's bytes. Refuses, with a one-line reason, data that is
// not a VST3 preset, is truncated or damaged (any offset or size outside the
// file), is for a class other than `expectedClassId` (compared ignoring the
// case of the hex digits) or has no non-empty component state.
ReadResult read (const std::uint8_t* data, std::size_t size, const std::string& expectedClassId);
} // namespace VstPresetFile
