#include "ClapModel.h"
#include "HalvernClap.h"

#include <vector>

// The state extension: the very blob of the VST3 build's component state
// (the parameter tree's XML in JUCE's binary frame), so that a state saved by
// either format loads in the other.

namespace
{
// Far above any state the plug-in writes (under 2 kB); a longer stream is
// refused before it is read whole.
constexpr size_t maximumStateBytes = 1 << 20;
} // namespace

bool HalvernClap::saveState (const clap_ostream_t* stream)
{
    if (stream == nullptr)
        return false;
    syncModel();
    const auto block = model->save();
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
        if (bytes.size() + (size_t) n > maximumStateBytes)
            return false;
        bytes.insert (bytes.end(), buffer, buffer + n);
    }

    // Values the host set but the model has not taken yet would otherwise
    // overwrite the restored ones later.
    syncModel();
    if (! model->restore (bytes.data(), (int) bytes.size()))
        return false;

    if (hostParams != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}
