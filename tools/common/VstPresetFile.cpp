/*
 * Builds a preset file in memory and parses one back, touching no files itself. Both directions go
 * through byte-wise little-endian helpers, so the result does not depend on the machine's byte
 * order or alignment. The reader checks the header, then the list's position, then each entry, and
 * every check relies on the ones before it having passed. Contents are handed over only after the
 * last check, so a refusal carries a reason and no partial data.
 */
#include "VstPresetFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace VstPresetFile
{
namespace
{
constexpr std::size_t headerSize = 4 + 4 + 32 + 8;
constexpr std::size_t entrySize = 4 + 8 + 8;

void put32 (Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((std::uint8_t) (v >> (8 * i)));
}

void put64 (Bytes& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back ((std::uint8_t) (v >> (8 * i)));
}

void putId (Bytes& out, const char* id)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((std::uint8_t) id[i]);
}

// Goes from the last byte down, so the first ends up lowest: 01 02 00 00 gives 0x0201, or 513. At
// most 8 bytes fit the result.
std::uint64_t get (const std::uint8_t* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

bool isHexClassId (const std::string& id)
{
    return id.size() == 32 && std::all_of (id.begin(), id.end(), [] (unsigned char c) { return std::isxdigit (c); });
}

bool sameClassId (const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal (a.begin(), a.end(), b.begin(),
                       [] (unsigned char x, unsigned char y) { return std::toupper (x) == std::toupper (y); });
}

std::string printable (const std::uint8_t* p, std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += std::isprint (p[i]) ? (char) p[i] : '?';
    return s;
}
} // namespace

// With a 10-byte component state and no controller state, the data starts at 48, the list at 58,
// and the file ends at 58 + 8 + 20 = 86 bytes.
Bytes write (const std::string& classId, const Bytes& componentState, const Bytes* controllerState)
{
    struct Entry
    {
        const char* id;
        std::uint64_t offset, size;
    };
    std::vector<Entry> entries;

    Bytes out;
    out.reserve (headerSize + componentState.size() + (controllerState ? controllerState->size() : 0) + 64);
    putId (out, "VST3");
    put32 (out, 1);
    std::string id = classId;
    // Pads with zeros or cuts to exactly 32 characters, because the fields after it have fixed
    // positions.
    id.resize (32, '0');
    out.insert (out.end(), id.begin(), id.end());
    put64 (out, 0); // the list's offset, known at the end

    entries.push_back ({ "Comp", out.size(), componentState.size() });
    out.insert (out.end(), componentState.begin(), componentState.end());
    if (controllerState != nullptr)
    {
        entries.push_back ({ "Cont", out.size(), controllerState->size() });
        out.insert (out.end(), controllerState->begin(), controllerState->end());
    }

    const auto listOffset = (std::uint64_t) out.size();
    // Overwrites the placeholder at byte 40, which follows the 4-byte mark, the 4-byte version and
    // the 32-character ID.
    for (int i = 0; i < 8; ++i)
        out[40 + (std::size_t) i] = (std::uint8_t) (listOffset >> (8 * i));

    putId (out, "List");
    put32 (out, (std::uint32_t) entries.size());
    for (const auto& e : entries)
    {
        putId (out, e.id);
        put64 (out, e.offset);
        put64 (out, e.size);
    }
    return out;
}

ReadResult read (const std::uint8_t* data, std::size_t size, const std::string& expectedClassId)
{
    ReadResult result;
    const auto refuse = [&result] (std::string why)
    {
        result.error = std::move (why);
        return result;
    };

    if (size < 4 || std::memcmp (data, "VST3", 4) != 0)
        return refuse ("is not a VST3 preset (it does not begin with \"VST3\")");
    if (size < headerSize)
        return refuse ("is truncated: " + std::to_string (size) + " bytes, less than a VST3 preset's header");

    // Read as signed, so FF FF FF FF is -1 and refused; versions above 1 are accepted.
    const auto version = (std::int32_t) get (data + 4, 4);
    if (version < 1)
        return refuse ("has an unknown VST3 preset version " + std::to_string (version));

    const std::string classId (reinterpret_cast<const char*> (data + 8), 32);
    if (! isHexClassId (classId))
        return refuse ("has no valid class ID (\"" + printable (data + 8, 32) + "\")");
    if (! sameClassId (classId, expectedClassId))
        return refuse ("is for another plug-in (class ID " + classId + ", this one's is " + expectedClassId + ")");

    const auto listOffset = get (data + 40, 8);
    // The subtraction is unsigned and cannot wrap, since an offset beyond the size is refused just
    // before it. The 8 bytes are the list's mark and count.
    if (listOffset < headerSize || listOffset > size || size - listOffset < 8)
        return refuse ("is truncated or damaged: its chunk list at byte " + std::to_string (listOffset) +
                       " is not inside its " + std::to_string (size) + " bytes");
    if (std::memcmp (data + listOffset, "List", 4) != 0)
        return refuse ("is damaged: no chunk list at byte " + std::to_string (listOffset));

    // Unsigned: a count above 2^31 is a count, not a negative number.
    const auto count = (std::uint32_t) get (data + listOffset + 4, 4);
    // Dividing the space left avoids multiplying an untested count. In an 86-byte file with its
    // list at 58, (86 - 58 - 8) / 20 allows 1 entry, so a claim of 2 is refused.
    if (count < 1 || (std::uint64_t) count > (size - listOffset - 8) / entrySize)
        return refuse ("is truncated or damaged: its chunk list claims " + std::to_string (count) + " entries");

    Contents contents;
    contents.classId = classId;
    bool haveComponent = false;

    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto* entry = data + listOffset + 8 + entrySize * (std::size_t) i;
        // Both may hold any 64-bit value, so the check below subtracts the offset from the list's
        // position; adding offset and length could wrap and pass.
        const auto offset = get (entry + 4, 8), length = get (entry + 12, 8);
        const auto name = printable (entry, 4);

        // Chunk data lies between the header and the list.
        if (offset < headerSize || offset > listOffset || length > listOffset - offset)
            return refuse ("is truncated or damaged: its '" + name + "' chunk (" + std::to_string (length) +
                           " bytes at byte " + std::to_string (offset) + ") is not inside the file's data");

        const Bytes chunk (data + offset, data + offset + length);
        // The first chunk of each kind wins. Duplicates and unknown IDs are ignored, but their
        // ranges must still be valid.
        if (std::memcmp (entry, "Comp", 4) == 0 && ! haveComponent)
        {
            contents.componentState = chunk;
            haveComponent = true;
        }
        else if (std::memcmp (entry, "Cont", 4) == 0 && ! contents.controllerState)
            contents.controllerState = chunk;
    }

    // The flag tells a missing chunk from one of length 0, which is refused next with its own
    // reason.
    if (! haveComponent)
        return refuse ("has no component state (no 'Comp' chunk)");
    if (contents.componentState.empty())
        return refuse ("has an empty component state");

    result.contents = std::move (contents);
    return result;
}
} // namespace VstPresetFile
