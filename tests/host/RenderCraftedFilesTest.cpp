// halvern-render reads the crafted files of tests/common/crafted-audio/ as
// the table says (the browser edition's decoders read the same table):
// every sample's float bits, or the refusal with exit code 2 and nothing
// written. The render is transparent (Mix 0 %, 32-bit float output), so
// the output's samples are the input's as read.

#include "RenderToolFixture.h"

namespace
{
using RenderCraftedFiles = RenderTool;

juce::var loadTable()
{
    const juce::File table (HALVERN_SOURCE_DIR "/tests/common/crafted-audio/crafted-audio-files.json");
    return juce::JSON::parse (table.loadFileAsString());
}

// The float bits of a 32-bit float WAV's samples, interleaved, from its
// data chunk (found by walking the chunks, not through a framework reader).
std::vector<juce::uint32> floatBitsOf (const juce::MemoryBlock& b)
{
    const auto* p = static_cast<const unsigned char*> (b.getData());
    for (size_t at = 12; at + 8 <= b.getSize();)
    {
        const auto size = juce::ByteOrder::littleEndianInt (p + at + 4);
        if (std::memcmp (p + at, "data", 4) == 0)
        {
            std::vector<juce::uint32> bits;
            for (size_t i = at + 8; i + 4 <= at + 8 + size && i + 4 <= b.getSize(); i += 4)
                bits.push_back (juce::ByteOrder::littleEndianInt (p + i));
            return bits;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

TEST_F (RenderCraftedFiles, EachFileIsReadOrRefusedAsTheSharedTableSays)
{
    const auto table = loadTable();
    const auto* cases = table["cases"].getArray();
    ASSERT_NE (cases, nullptr) << "tests/common/crafted-audio/crafted-audio-files.json did not parse: run "
                                  "tests/common/crafted-audio/make-crafted-audio-files.py";
    ASSERT_GE (cases->size(), 10);

    const auto check = [this] (const juce::var& c)
    {
        juce::MemoryOutputStream bytes;
        ASSERT_TRUE (juce::Base64::convertFromBase64 (bytes, c["bytes"].toString()));
        const auto input = file (c["file"].toString());
        ASSERT_TRUE (input.replaceWithData (bytes.getData(), bytes.getDataSize()));
        const auto out = file ("out.wav");
        const auto r = run ({ input.getFullPathName(), out.getFullPathName(), "--bits", "32f", "--quiet" });
        input.deleteFile();

        if (c.hasProperty ("refused"))
        {
            EXPECT_EQ (r.exitCode, 2) << r.output;
            EXPECT_TRUE (r.output.contains (c["refused"].toString()))
                << "expected the refusal to say \"" << c["refused"].toString() << "\", got: " << r.output;
            EXPECT_FALSE (out.exists()) << "an output was written";
            out.deleteFile();
            return;
        }
        const auto& expected = c["reads"];
        ASSERT_EQ (r.exitCode, 0) << r.output;
        const auto got = floatBitsOf (bytesOf (out));
        const auto channels = (int) expected["channels"];
        EXPECT_EQ (read (out).getNumChannels(), channels);
        out.deleteFile();
        std::vector<juce::uint32> want;
        for (const auto& frame : *expected["samples"].getArray())
            for (const auto& sample : *frame.getArray())
                want.push_back ((juce::uint32) (juce::int64) sample);
        ASSERT_EQ (got.size(), want.size()) << "samples read (frames times channels)";
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ (got[i], want[i]) << "sample " << i << " (frame " << i / (size_t) channels
                                        << "): the float bits differ";
    };

    for (const auto& c : *cases)
    {
        SCOPED_TRACE (c["name"].toString() + ": " + c["why"].toString());
        check (c);
    }
}

// An input cut short while it renders gives silence for what is gone: the
// render fails and publishes nothing. The input is cut by a shell loop
// racing the render; a render that finished first proves nothing and is
// tried again.
TEST_F (RenderCraftedFiles, AnInputCutShortWhileItRendersFailsAndPublishesNothing)
{
    const auto whole = bytesOf (writeInput ("whole.wav", 2, 60.0, 16));
    const auto input = file ("in.wav");
    const auto out = file ("out.wav");
    // What a render that finished before the cut gives.
    ASSERT_EQ (run ({ file ("whole.wav").getFullPathName(), file ("reference.wav").getFullPathName(), "--set", "Mix=50",
                      "--quiet" })
                   .exitCode,
               0);
    const auto reference = bytesOf (file ("reference.wav"));
    bool raced = false;
    for (int attempt = 0; attempt < 20 && ! raced; ++attempt)
    {
        input.replaceWithData (whole.getData(), whole.getSize());
        out.deleteFile();
        // The shell starts the render, waits until it is under way, cuts the
        // input in place to a third, and waits for the render's exit code.
        const auto script = "\"$0\" \"$1\" \"$2\" --plugin \"$3\" --set Mix=50 --quiet & pid=$!; sleep 0.0" +
                            juce::String (2 + attempt % 8) + "; truncate -s " + juce::String (whole.getSize() / 3) +
                            " \"$1\"; wait $pid";
        const auto r = runProcess ({ "sh", "-c", script, HALVERN_RENDER_TOOL, input.getFullPathName(),
                                     out.getFullPathName(), HALVERN_BUILD_BUNDLE },
                                   60000);
        if (r.exitCode == 0)
        {
            // Finished before the cut: then it is the whole render.
            ASSERT_TRUE (bytesOf (out) == reference)
                << "exit 0, but the output is not the whole input's render: the cut was padded with silence";
            continue;
        }
        if (r.output.contains ("is damaged"))
            continue; // cut before the render began: refused while planning
        raced = true;
        EXPECT_EQ (r.exitCode, 1) << r.output;
        EXPECT_TRUE (r.output.contains ("changed while it rendered") || r.output.contains ("was cut short"))
            << r.output;
        EXPECT_FALSE (out.exists()) << r.output;
        expectOnly ({ "in.wav", "whole.wav", "reference.wav" });
    }
    EXPECT_TRUE (raced) << "the input was never cut while it rendered: make the render longer";
}
} // namespace
