// The byte gate of every restored state (processor/StateGate.h) against the
// framework's own writers and readers: what the framework writes passes,
// and the gate's base64 decoding gives the framework's bytes; crafted frames
// are refused with their reason.

#include "processor/StateGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// The gate takes a byte pointer where the block hands out an untyped one. The result points into
// the block, so it holds only while that block lives and keeps its size; the callers pass named
// blocks or members of a case.
const std::uint8_t* bytes (const juce::MemoryBlock& b)
{
    return static_cast<const std::uint8_t*> (b.getData());
}

// The framework's VST3 wrapper's trailer after a blob: 8 zero bytes, the
// private data as its ValueTree writes it, its size, the identifier.
juce::MemoryBlock withTrailer (const juce::MemoryBlock& blob, bool bypass)
{
    juce::MemoryOutputStream out;
    out.write (blob.getData(), blob.getSize());
    // The integer writes of the stream are little-endian. This one gives the zeros that separate
    // the blob from the private data.
    out.writeInt64 (0);
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", bypass, nullptr);
    // The tree goes to a stream of its own first, because its size has to be known for the field
    // written after it.
    juce::MemoryOutputStream tree;
    privateData.writeToStream (tree);
    out.write (tree.getData(), tree.getDataSize());
    out.writeInt64 ((juce::int64) tree.getDataSize());
    // Streaming text writes the letters without a terminating zero, so the state ends in exactly
    // 15 bytes of identifier. CraftedTrailersAreRefused counts back from the end on that basis.
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

// One root with one child is enough here: copyXmlToBinary puts the magic and the length before the
// text and a zero after it, which is the frame the gate has to accept.
juce::MemoryBlock stateBlob()
{
    juce::XmlElement root ("Hushdeep_1");
    auto* child = root.createNewChildElement ("PARAM");
    child->setAttribute ("id", "DRIVE_ID");
    child->setAttribute ("value", 12.5);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (root, blob);
    return blob;
}
} // namespace

TEST (StateGate, WhatTheFrameworkWritesPasses)
{
    const auto blob = stateBlob();
    EXPECT_EQ (StateGate::checkStateBlob (bytes (blob), blob.getSize()), "");
    for (const bool bypass : { false, true })
    {
        const auto state = withTrailer (blob, bypass);
        EXPECT_EQ (StateGate::checkComponentState (bytes (state), state.getSize()), "") << bypass;
    }
    EXPECT_EQ (StateGate::checkComponentState (bytes (blob), blob.getSize()), "") << "a state without a trailer";
}

// Every size from 0 to 300 bytes of pseudo-random data, encoded by the
// framework: the gate decodes the framework's bytes.
TEST (StateGate, Base64DecodesWhatTheFrameworkEncodes)
{
    // The fixed seed gives the same bytes on each run, so a failing size can be reproduced.
    juce::Random random (17);
    // Going through every size covers the empty block and all the ways the last bits can fall into
    // a 6-bit character. 300 stays below the limit of 1000 bytes given to the decoder.
    for (int n = 0; n <= 300; ++n)
    {
        juce::MemoryBlock data ((size_t) n);
        random.fillBitsRandomly (data.getData(), data.getSize());
        const auto text = data.toBase64Encoding().toStdString();
        std::string problem;
        const auto decoded = StateGate::decodeBase64 (text, 1000, problem);
        // This must stop the test, since the comparison below reads through the optional.
        ASSERT_TRUE (decoded.has_value()) << n << ": " << problem;
        // Compared as bytes: JUCE's MemoryBlock comparison passes a null
        // pointer to memcmp for an empty block.
        EXPECT_EQ (std::string (decoded->begin(), decoded->end()),
                   std::string (static_cast<const char*> (data.getData()), data.getSize()))
            << n;
    }
}

TEST (StateGate, CraftedBase64IsRefused)
{
    // Each character carries 6 bits, so 1 byte needs exactly 2 characters: "1.A" is too short and
    // "1.ABC" too long, while "200.ABCD" has 4 where 267 are needed. "1.A-" and "1. A" have the
    // right length, so only their alphabet can be at fault. "1001.AB" is one byte over the limit
    // passed below.
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        { "", "byte count" },
        { "ABCD", "byte count" },
        { ".ABCD", "byte count" },
        { "-1.ABCD", "byte count" },
        { "+1.AB", "byte count" },
        { "01.AB", "byte count" },
        { "12345678901234567890.AB", "byte count" },
        { "4000000000.AB", "more than" },
        { "2147483647.AB", "more than" },
        { "1001.AB", "more than" },
        { "1.A", "does not match" },
        { "1.ABC", "does not match" },
        { "200.ABCD", "does not match" },
        { "1.A-", "outside its alphabet" },
        { "1. A", "outside its alphabet" },
    };
    for (const auto& c : cases)
    {
        std::string problem;
        EXPECT_FALSE (StateGate::decodeBase64 (c.text, 1000, problem).has_value()) << c.text;
        EXPECT_NE (problem.find (c.reason), std::string::npos) << c.text << ": " << problem;
    }
}

TEST (StateGate, CraftedTrailersAreRefused)
{
    const auto good = withTrailer (stateBlob(), false);
    // Offset of the size field: 15 bytes of identifier and 8 bytes of size, counted from the end.
    const auto sizeAt = good.getSize() - 15 - 8;
    const auto withSize = [&] (std::uint64_t size)
    {
        // Works on a copy, so each case starts from the intact state. The size is written lowest
        // byte first, as writeInt64 does.
        auto s = good;
        for (int i = 0; i < 8; ++i)
            static_cast<std::uint8_t*> (s.getData())[sizeAt + (size_t) i] = (std::uint8_t) (size >> (8 * i));
        return s;
    };
    // The size written is the true size of the given tree, so that check passes and the refusal
    // has to come from the tree's own content. The trees are built with explicit lengths because
    // they hold zero bytes.
    const auto withPrivateData = [&] (const std::string& tree)
    {
        juce::MemoryOutputStream out;
        out.write (stateBlob().getData(), stateBlob().getSize());
        out.writeInt64 (0);
        out.write (tree.data(), tree.size());
        out.writeInt64 ((juce::int64) tree.size());
        out << "JUCEPrivateData";
        return out.getMemoryBlock();
    };
    // Each level is a name with its end, no properties, and a child count stored as one length
    // byte and the value 1. A thousand levels of 5 bytes and a leaf of 4 make 5004 bytes.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += std::string ("a\0\0\x01\x01", 5);
    deep += std::string ("a\0\0\0", 4);

    // A count starts with a byte telling how many value bytes follow, its top bit being the sign:
    // 0x04 and four bytes give 0x7fffffff, 0x81 0x01 gives -1, and 0x05 asks for more bytes than
    // an int has.
    const struct
    {
        const char* what;
        juce::MemoryBlock state;
        const char* reason;
    } cases[] = {
        { "size INT64_MAX", withSize (INT64_MAX), "does not fit" },
        { "size UINT64_MAX", withSize (UINT64_MAX), "does not fit" },
        { "size one more than there is", withSize (good.getSize()), "does not fit" },
        { "a tree with a child", withPrivateData (deep), "children" },
        { "0x7fffffff properties",
          withPrivateData (std::string ("JUCEPrivateData\0\x04\xff\xff\xff\x7f", 21) +
                           std::string ("Bypass\0\x01\x01\x03", 10)),
          "count of properties" },
        { "a negative count", withPrivateData (std::string ("JUCEPrivateData\0\x81\x01", 18)), "count of properties" },
        { "a count of 5 bytes", withPrivateData (std::string ("JUCEPrivateData\0\x05\x01\0\0\0\0", 22)), "malformed" },
        { "a string value longer than the data",
          withPrivateData (std::string ("JUCEPrivateData\0\x01\x01x\0\x02\xff\x7f\x05", 23)), "does not fit" },
        { "an array value", withPrivateData (std::string ("JUCEPrivateData\0\x01\x01x\0\x01\x02\x07\0\0", 24)),
          "kind" },
        { "a type name without its end", withPrivateData ("JUCEPrivateData"), "runs past the end" },
        { "bytes after the tree", withPrivateData (std::string ("JUCEPrivateData\0\0\0zz", 20)), "follow the tree" },
        { "trailer cut off", juce::MemoryBlock ("12345678JUCEPrivateData", 23), "cut off" },
    };
    for (const auto& c : cases)
    {
        // An accepted state returns an empty text, in which no reason can be found, so a wrong
        // acceptance fails here too.
        const auto problem = StateGate::checkComponentState (bytes (c.state), c.state.getSize());
        EXPECT_NE (problem.find (c.reason), std::string::npos) << c.what << ": \"" << problem << "\"";
    }
}

TEST (StateGate, ValuesArePlainDecimalNumbers)
{
    // The value counts only where number is true. The last entry is a digit five from another
    // script, and "1e400" is well formed but beyond the range of a double.
    const struct
    {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        { "0", true, 0.0 },    { "12.5", true, 12.5 }, { "-3.1", true, -3.1 },  { "+7", true, 7.0 },
        { "2.", true, 2.0 },   { ".5", true, 0.5 },    { "1e-05", true, 1e-5 }, { "1E3", true, 1000.0 },
        { "", false, 0 },      { "-", false, 0 },      { ".", false, 0 },       { "abc", false, 0 },
        { "0x100", false, 0 }, { "0x1p3", false, 0 },  { "inf", false, 0 },     { "nan", false, 0 },
        { " 5", false, 0 },    { "5 ", false, 0 },     { "1e", false, 0 },      { "1e400", false, 0 },
        { "1,5", false, 0 },   { "--1", false, 0 },    { "5%", false, 0 },      { "\xd9\xa5", false, 0 },
    };
    for (const auto& c : cases)
    {
        const auto v = StateGate::plainDecimal (c.text);
        EXPECT_EQ (v.has_value(), c.number) << "\"" << c.text << "\"";
        // A wrong refusal or acceptance is already reported above; the value is read only when
        // there is one to compare.
        if (v && c.number)
        {
            EXPECT_EQ (*v, c.value) << c.text;
        }
    }
}
