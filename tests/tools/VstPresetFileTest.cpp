// The .vstpreset reader and writer: the layout of Steinberg's preset file,
// and every kind of damaged or foreign file refused with a reason.

#include "VstPresetFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
using VstPresetFile::Bytes;

// 32 hex digits, filling bytes 8 to 39 of the header as text.
const std::string halvernId = "ABCDEF019182FAEB547137724876396E";

Bytes bytesOf (const std::string& s)
{
    return Bytes (s.begin(), s.end());
}

// Reads n bytes as a little-endian number, starting from the highest byte so that each step shifts
// the earlier ones up. The caller must keep at + n within b.
std::uint64_t le (const Bytes& b, std::size_t at, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[at + (std::size_t) i];
    return v;
}

// Overwrites eight bytes in place, lowest first, and never grows b, so a spoiled file keeps its
// length.
void put64 (Bytes& b, std::size_t at, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b[at + (std::size_t) i] = (std::uint8_t) (v >> (8 * i));
}

TEST (VstPresetFile, WritesTheSdkLayout)
{
    const auto component = bytesOf ("component state");
    const auto file = VstPresetFile::write (halvernId, component);

    // 48 bytes of header, the data, 8 for "List" and the entry count, then 20 for one entry: a
    // 4-byte name, an 8-byte offset and an 8-byte size. With 15 bytes of state the list starts at
    // 63 and the file is 91 long.
    ASSERT_EQ (file.size(), 48 + component.size() + 8 + 20);
    EXPECT_EQ (std::string (file.begin(), file.begin() + 4), "VST3");
    EXPECT_EQ (le (file, 4, 4), 1u) << "version";
    EXPECT_EQ (std::string (file.begin() + 8, file.begin() + 40), halvernId);
    EXPECT_EQ (le (file, 40, 8), 48 + component.size()) << "the chunk list follows the data";
    EXPECT_EQ (Bytes (file.begin() + 48, file.begin() + 48 + (long) component.size()), component);

    const auto list = (std::size_t) le (file, 40, 8);
    EXPECT_EQ (std::string (file.begin() + (long) list, file.begin() + (long) list + 4), "List");
    EXPECT_EQ (le (file, list + 4, 4), 1u);
    EXPECT_EQ (std::string (file.begin() + (long) list + 8, file.begin() + (long) list + 12), "Comp");
    // Chunk offsets count from the start of the file, so the first chunk is at 48, not 0.
    EXPECT_EQ (le (file, list + 12, 8), 48u);
    EXPECT_EQ (le (file, list + 20, 8), component.size());
}

TEST (VstPresetFile, ReadsBackWhatItWrites)
{
    const auto component = bytesOf ("VC2!...component"), controller = bytesOf ("controller");

    for (const bool withController : { false, true })
    {
        const auto file = VstPresetFile::write (halvernId, component, withController ? &controller : nullptr);
        const auto read = VstPresetFile::read (file.data(), file.size(), halvernId);
        // Fatal, because the lines below dereference contents.
        ASSERT_TRUE (read.contents.has_value()) << read.error;
        EXPECT_EQ (read.contents->classId, halvernId);
        EXPECT_EQ (read.contents->componentState, component);
        // A preset written without controller state has to read back as having none, not as an
        // empty one.
        EXPECT_EQ (read.contents->controllerState.has_value(), withController);
        if (withController)
        {
            EXPECT_EQ (*read.contents->controllerState, controller);
        }
    }

    // Hosts may write the class ID in lower case.
    std::string lower = halvernId;
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (auto& c : lower)
        c = (char) std::tolower ((unsigned char) c);
    const auto file = VstPresetFile::write (lower, component);
    EXPECT_TRUE (VstPresetFile::read (file.data(), file.size(), halvernId).contents.has_value());
}

TEST (VstPresetFile, EveryTruncationIsRefused)
{
    const auto file = VstPresetFile::write (halvernId, bytesOf ("a component state of some length"));
    // Stops one byte short of the full file. The chunk list comes last, so even the smallest cut
    // damages its entry.
    for (std::size_t size = 0; size < file.size(); ++size)
    {
        const auto read = VstPresetFile::read (file.data(), size, halvernId);
        EXPECT_FALSE (read.contents.has_value()) << "cut to " << size << " bytes";
        EXPECT_FALSE (read.error.empty());
    }
}

TEST (VstPresetFile, DamagedAndForeignFilesAreRefusedWithTheirReason)
{
    const auto good = VstPresetFile::write (halvernId, bytesOf ("component"));
    // Taken from the intact file; the lambdas capture it by value, so they still find the list
    // after the header's offset is spoiled.
    const auto list = (std::size_t) le (good, 40, 8);

    struct Case
    {
        const char* what;
        std::function<void (Bytes&)> spoil;
        // A part of the expected message, enough to show that the intended check refused the file
        // and not another one.
        const char* reason;
    };

    // The state is 9 bytes, so the list starts at 57 and the file has 85. The wrapping cases aim
    // at unsigned sums: offset 48 plus size 2^64 - 11 comes out as 37, which a plain comparison
    // with the file size would accept.
    const Case cases[] = {
        { "not a preset", [] (Bytes& b) { b[0] = 'X'; }, "is not a VST3 preset" },
        { "another plug-in's class ID", [] (Bytes& b) { b[8] = 'F'; }, "is for another plug-in" },
        { "a class ID that is not hex", [] (Bytes& b) { b[12] = 'z'; }, "no valid class ID" },
        { "version 0", [] (Bytes& b) { b[4] = 0; }, "version" },
        { "list offset inside the header", [] (Bytes& b) { put64 (b, 40, 20); }, "chunk list" },
        { "list offset past the end", [] (Bytes& b) { put64 (b, 40, b.size() + 100); }, "chunk list" },
        { "list offset wrapping around", [] (Bytes& b) { put64 (b, 40, ~0ull); }, "chunk list" },
        { "no 'List' at the offset", [list] (Bytes& b) { b[list] = 'l'; }, "no chunk list" },
        { "no entries", [list] (Bytes& b) { b[list + 4] = 0; }, "entries" },
        { "more entries than bytes", [list] (Bytes& b) { b[list + 4] = 2; }, "entries" },
        { "entry count 0xFFFFFFFF, told unsigned", [list] (Bytes& b) { std::memset (&b[list + 4], 0xff, 4); },
          "claims 4294967295 entries" },
        { "no component chunk", [list] (Bytes& b) { std::memcpy (&b[list + 8], "Cont", 4); }, "no component state" },
        { "chunk beyond the data", [list] (Bytes& b) { put64 (b, list + 20, 1000); }, "'Comp' chunk" },
        { "chunk size wrapping around", [list] (Bytes& b) { put64 (b, list + 20, ~0ull - 10); }, "'Comp' chunk" },
        { "chunk inside the header", [list] (Bytes& b) { put64 (b, list + 12, 4); }, "'Comp' chunk" },
        { "empty component chunk", [list] (Bytes& b) { put64 (b, list + 20, 0); }, "empty component state" },
    };

    for (const auto& c : cases)
    {
        // Each case spoils a fresh copy, so the damage never adds up.
        auto file = good;
        c.spoil (file);
        const auto read = VstPresetFile::read (file.data(), file.size(), halvernId);
        EXPECT_FALSE (read.contents.has_value()) << c.what;
        EXPECT_NE (read.error.find (c.reason), std::string::npos) << c.what << ": " << read.error;
    }
}
} // namespace
