#include "ClapModel.h"
#include "HalvernClap.h"
#include "processor/StateGate.h"

#include <cstring>
#include <vector>

// The state extension: the very bytes of the VST3 build's component state,
// so that a state saved by either format loads in the other. They are the
// processor's state (the parameter tree's XML in JUCE's binary frame)
// followed by what JUCE's VST3 wrapper appends: a 64-bit zero, its private
// data (a value tree holding the host's bypass), that data's size as a
// 64-bit number and the text "JUCEPrivateData".

namespace
{
constexpr const char* privateDataName = "JUCEPrivateData";

juce::MemoryBlock privateData (bool bypassed)
{
    juce::MemoryOutputStream out;
    juce::ValueTree tree (privateDataName);
    tree.setProperty ("Bypass", juce::var (bypassed), nullptr);
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock withPrivateData (const juce::MemoryBlock& processorState, bool bypassed)
{
    juce::MemoryOutputStream out;
    out.write (processorState.getData(), processorState.getSize());
    out.writeInt64 (0);
    const auto data = privateData (bypassed);
    out.write (data.getData(), data.getSize());
    out.writeInt64 ((juce::int64) data.getSize());
    out.write (privateDataName, std::strlen (privateDataName));
    return out.getMemoryBlock();
}

// The processor's part of a state and the bypass its private data holds,
// once StateGate::checkComponentState has passed the bytes: the private
// data is compared with the two forms JUCE writes rather than parsed, and
// anything else there leaves the bypass as it is.
struct SplitState
{
    size_t processorBytes;
    int bypass; // -1: not given
};

SplitState split (const std::vector<char>& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*> (bytes.data());
    std::string problem;
    const auto blobSize = StateGate::blobSizeInComponentState (data, bytes.size(), problem);
    const size_t processorBytes = blobSize ? *blobSize : bytes.size();
    const size_t nameLength = std::strlen (privateDataName);
    if (processorBytes == bytes.size() || bytes.size() < processorBytes + 16 + nameLength)
        return { processorBytes, -1 };

    const size_t dataStart = processorBytes + 8, dataSize = bytes.size() - dataStart - 8 - nameLength;
    int bypass = -1;
    for (const bool value : { false, true })
    {
        const auto form = privateData (value);
        if (form.getSize() == dataSize && std::memcmp (form.getData(), data + dataStart, dataSize) == 0)
            bypass = value ? 1 : 0;
    }
    return { processorBytes, bypass };
}
} // namespace

bool HalvernClap::saveState (const clap_ostream_t* stream)
{
    if (stream == nullptr)
        return false;
    syncModel();
    const auto block =
        withPrivateData (model->save(), currentValues[(size_t) ClapParameterIds::bypassIndex].load() >= 0.5);
    const auto* bytes = static_cast<const char*> (block.getData());
    size_t written = 0;
    while (written < block.getSize())
    {
        const int64_t n = stream->write (stream, bytes + written, block.getSize() - written);
        if (n <= 0)
            return false;
        written += (size_t) n;
    }
    return true;
}

bool HalvernClap::loadState (const clap_istream_t* stream)
{
    if (stream == nullptr)
        return false;

    std::vector<char> bytes;
    char buffer[4096];
    for (;;)
    {
        const int64_t n = stream->read (stream, buffer, sizeof (buffer));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (bytes.size() + (size_t) n > StateGate::maximumStateBytes)
            return false;
        bytes.insert (bytes.end(), buffer, buffer + n);
    }

    // The project's one check of a component state's bytes (size, the VST3
    // wrapper's trailer, the blob), as the VST3 build makes it.
    if (! StateGate::checkComponentState (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size()).empty())
        return false;
    const auto parts = split (bytes);
    // Values the host set but the model has not taken yet would otherwise
    // overwrite the restored ones later.
    syncModel();
    if (! model->restore (bytes.data(), (int) parts.processorBytes))
        return false;
    if (parts.bypass >= 0)
        changedOnMainThread (ClapParameterIds::bypassIndex, Change::restored, parts.bypass);

    if (hostParams != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}
