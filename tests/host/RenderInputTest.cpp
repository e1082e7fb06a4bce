// halvern-render renders only what an input really holds, keeps its sample
// format where the output format can, and restores only Halvern's own state.

#include "RenderToolFixture.h"

namespace
{
using RenderInput = RenderTool;

// Where a chunk's contents start in a RIFF or AIFF file, found independently
// of the framework's readers: the chunk list walked by hand.
juce::int64 chunkStart (const juce::MemoryBlock& b, const char* id)
{
    // Unsigned bytes keep a size byte of 0x80 or more from being sign-extended when the shifts
    // below build the 32-bit size.
    const auto* p = static_cast<const unsigned char*> (b.getData());
    const bool aiff = std::memcmp (p, "FORM", 4) == 0;
    // The walk starts at 12, past the four-byte file id, the file's size and the four-byte form
    // type. The loop condition guarantees a whole chunk header of id and size at `at`, so neither
    // the size nor the id is read past the end of a cut file.
    for (size_t at = 12; at + 8 <= b.getSize();)
    {
        const auto size = aiff ? (juce::uint32) (p[at + 4] << 24 | p[at + 5] << 16 | p[at + 6] << 8 | p[at + 7])
                               : (juce::uint32) (p[at + 4] | p[at + 5] << 8 | p[at + 6] << 16 | p[at + 7] << 24);
        if (std::memcmp (p + at, id, 4) == 0)
            return (juce::int64) at + 8;
        // Chunks are padded to an even length and the pad byte is not counted in the size. A chunk
        // at 12 with size 5 puts the next one at 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);
    }
    return -1;
}

// Where the sample data starts (AIFF's SSND chunk has an offset and a block
// size first).
juce::int64 sampleDataStart (const juce::MemoryBlock& b)
{
    const bool aiff = std::memcmp (b.getData(), "FORM", 4) == 0;
    const auto at = chunkStart (b, aiff ? "SSND" : "data");
    // A missing chunk stays -1 instead of becoming 7 for AIFF, so a caller can test for a positive
    // result. For a file from writeInt32Wav below, the data chunk's header is at 12 + 8 + 16 = 36
    // and this returns 44.
    return at < 0 ? at : at + (aiff ? 8 : 0);
}

// Overwrites four bytes in place and never grows the block, so the caller must keep at + 3 inside
// it. The value 0xfffffff0 is stored as f0 ff ff ff.
void putLittleEndian32 (juce::MemoryBlock& b, size_t at, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + (size_t) i] = (char) ((v >> (8 * i)) & 0xff);
}

// Each damaged file is made from the bytes of an intact one, either by cutting it short or by
// raising its claimed size. The intact files are rendered first, so a later refusal can be put
// down to the damage and not to the format.
TEST_F (RenderInput, ADamagedInputIsRefusedWithTheFramesClaimedAndHeld)
{
    constexpr int frames = 88200; // 2 s
    const auto wav = bytesOf (writeInput ("full.wav", 2, 2.0, 16));
    const auto aiff = bytesOf (writeInput ("full.aif", 2, 2.0, 16));
    const auto flac = bytesOf (writeInput ("full.flac", 2, 2.0, 16));

    // The intact files render in full.
    for (const char* name : { "full.wav", "full.aif", "full.flac" })
    {
        const auto out = file (juce::String ("out-") + name);
        const auto r = run ({ file (name).getFullPathName(), out.getFullPathName(), "--quiet" });
        ASSERT_EQ (r.exitCode, 0) << name << ": " << r.output;
        EXPECT_EQ (read (out).getNumSamples(), frames) << name;
        out.deleteFile();
    }

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::int64 claimed, held; // held -1: not checked exactly (FLAC)
    };
    std::vector<Case> cases;
    // Copies the first `size` bytes and leaves the header as it was, so the header goes on
    // claiming all 88200 frames.
    const auto cut = [] (const juce::MemoryBlock& b, size_t size) { return juce::MemoryBlock (b.getData(), size); };
    const auto wavStart = sampleDataStart (wav), aiffStart = sampleDataStart (aiff);
    ASSERT_GT (wavStart, 0);
    ASSERT_GT (aiffStart, 0);

    // A stereo 16-bit frame takes 4 bytes, and the integer division drops a frame that the cut
    // splits. With a 44-byte header the file would be 352844 bytes, half of it 176422, which
    // leaves 176378 bytes of samples and so 44094 whole frames.
    cases.push_back (
        { "half.wav", cut (wav, wav.getSize() / 2), frames, ((juce::int64) wav.getSize() / 2 - wavStart) / 4 });
    cases.push_back ({ "header-only.wav", cut (wav, (size_t) wavStart), frames, 0 });
    cases.push_back (
        { "half.aif", cut (aiff, aiff.getSize() / 2), frames, ((juce::int64) aiff.getSize() / 2 - aiffStart) / 4 });
    // FLAC is compressed, so the number of frames left does not follow from the number of bytes
    // kept. The claim can still be checked because it stands in the header at the front.
    cases.push_back ({ "half.flac", cut (flac, flac.getSize() / 2), frames, -1 });
    // The opposite damage: all samples are there, but the data chunk's size, the four bytes just
    // before its contents, is far too large. It claims 4294967280 / 4 = 1073741820 frames against
    // the 88200 held.
    auto lying = wav;
    putLittleEndian32 (lying, (size_t) wavStart - 4, 0xfffffff0u);
    cases.push_back ({ "lying.wav", lying, 0xfffffff0u / 4, frames });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file (c.name).replaceWithData (c.bytes.getData(), c.bytes.getSize());
        const auto r = run ({ file (c.name).getFullPathName(), file ("out.wav").getFullPathName() });
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains ("is damaged: its header claims " + juce::String (c.claimed) + " frames"))
            << r.output;
        if (c.held >= 0)
        {
            EXPECT_TRUE (r.output.contains ("the file holds " + juce::String (c.held))) << r.output;
        }
        // After trimming, a line break would mean a second message, so the refusal has to be a
        // single line.
        EXPECT_EQ (r.output.trim().indexOfChar ('\n'), -1) << r.output;
        EXPECT_FALSE (file ("out.wav").exists());
        file (c.name).deleteFile();
    }

    // An honest empty file is not damaged.
    writeInput ("empty.wav", 1, 0.0, 16);
    // Zero frames claimed and zero held agree, so this must succeed and write a readable output
    // with no frames, not stop at a check for emptiness.
    const auto r = run ({ file ("empty.wav").getFullPathName(), file ("out.wav").getFullPathName(), "--quiet" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (read (file ("out.wav")).getNumSamples(), 0);
}

TEST_F (RenderInput, AStreamedWavWithItsSizesLeftOpenIsReadToTheEndOfTheFile)
{
    const auto whole = writeInput ("whole.wav", 2, 0.5, 16);
    auto streamed = bytesOf (whole);
    // The position is taken while the sizes are still true. chunkStart steps by those sizes, so it
    // is not asked again once they are overwritten.
    const auto dataStart = (size_t) sampleDataStart (streamed);
    // Offset 4 holds the RIFF size and dataStart - 4 the data chunk's size. With both at
    // 0xffffffff the header no longer tells the length, and the 22050 frames expected below (0.5
    // s) can come from the file's own size alone.
    putLittleEndian32 (streamed, 4, 0xffffffffu);
    putLittleEndian32 (streamed, dataStart - 4, 0xffffffffu);
    file ("streamed.wav").replaceWithData (streamed.getData(), streamed.getSize());

    const auto r = run ({ file ("streamed.wav").getFullPathName(), file ("out.wav").getFullPathName() });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.output.contains ("read to the end of the file, 22050 frames")) << r.output;
    ASSERT_EQ (run ({ whole.getFullPathName(), file ("out-whole.wav").getFullPathName(), "--quiet" }).exitCode, 0);
    // Comparing whole files shows that no frame was lost or added at the end and that the open
    // sizes did not leak into the output's header.
    EXPECT_TRUE (bytesOf (file ("out.wav")) == bytesOf (file ("out-whole.wav")));

    // Only that pair of sizes: a data size of 0xFFFFFFFF under a RIFF size
    // that was filled in still claims more than the file holds.
    auto lying = bytesOf (whole);
    // This starts from a fresh copy of the whole file, so the RIFF size at offset 4 is still the
    // true one and a single size is changed.
    putLittleEndian32 (lying, dataStart - 4, 0xffffffffu);
    file ("lying.wav").replaceWithData (lying.getData(), lying.getSize());
    const auto refused = run ({ file ("lying.wav").getFullPathName(), file ("out2.wav").getFullPathName() });
    EXPECT_EQ (refused.exitCode, 2) << refused.output;
    EXPECT_TRUE (refused.output.contains ("is damaged")) << refused.output;
    EXPECT_FALSE (file ("out2.wav").exists());
}

TEST_F (RenderInput, AChannelCountOf65535IsReportedAsSuch)
{
    auto wav = bytesOf (writeInput ("in.wav", 1, 0.1, 16));
    // The fmt chunk: format tag, then the channel count.
    const auto fmt = (size_t) chunkStart (wav, "fmt ");
    ASSERT_GT (fmt, 0u);
    // The channel count follows the two-byte format tag. Setting both its bytes gives 0xffff,
    // which is 65535 unsigned but would be -1 if read as a signed 16-bit number; the message
    // checked below must show the former.
    wav[fmt + 2] = (char) 0xff;
    wav[fmt + 3] = (char) 0xff;
    file ("wide.wav").replaceWithData (wav.getData(), wav.getSize());
    const auto r = run ({ file ("wide.wav").getFullPathName(), file ("out.wav").getFullPathName() });
    EXPECT_EQ (r.exitCode, 2) << r.output;
    EXPECT_TRUE (r.output.contains ("65535 channels")) << r.output;
}

// A 32-bit integer PCM WAV, written by hand: the framework writes 32 bits as
// float only.
juce::File writeInt32Wav (const juce::File& f, const juce::AudioBuffer<float>& b)
{
    juce::MemoryOutputStream o;
    const auto channels = b.getNumChannels(), n = b.getNumSamples();
    o.write ("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk with its header
    // and 8 for the data chunk's header, then the samples. For 0.5 s of stereo that is 36 + 22050
    // * 2 * 4 = 176436.
    o.writeInt (36 + n * channels * 4);
    o.write ("WAVEfmt ", 8);
    o.writeInt (16);
    // Format tag 1 means integer PCM. The 32 bits per sample given below would not tell integers
    // from floats by themselves.
    o.writeShort (1);
    o.writeShort ((short) channels);
    o.writeInt ((int) sampleRate);
    o.writeInt ((int) sampleRate * channels * 4);
    o.writeShort ((short) (channels * 4));
    o.writeShort (32);
    o.write ("data", 4);
    o.writeInt (n * channels * 4);
    // Samples are interleaved, frame by frame. The factor is a double, so the product keeps more
    // precision than a float has, and +1.0 becomes 2147483647, the largest int. Input beyond -1 to
    // 1 would not fit.
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            o.writeInt ((int) std::lround (b.getSample (c, i) * 2147483647.0));
    f.replaceWithData (o.getData(), o.getDataSize());
    return f;
}

TEST_F (RenderInput, WithoutBitsTheOutputKeepsTheInputsSamplesWhereItsFormatHoldsThem)
{
    writeInput ("float.wav", 2, 0.5, 32);
    writeInput ("8.wav", 2, 0.5, 8);
    writeInput ("16.wav", 2, 0.5, 16);
    writeInput ("24.aif", 2, 0.5, 24);
    writeInt32Wav (file ("int32.wav"), testSignal (2, 0.5));

    struct Case
    {
        const char *in, *out;
        int bits;
        bool isFloat;
    };
    // The expected depth is the input's own where the output format holds it. Float stays 32-bit
    // float in WAV but becomes 24-bit in AIFF and FLAC, 32-bit integers become 24-bit in AIFF, and
    // 8-bit samples go to 24 bits in FLAC while WAV and AIFF keep them at 8.
    const Case cases[] = {
        { "float.wav", "a.aif", 24, false }, { "float.wav", "b.flac", 24, false }, { "float.wav", "c.wav", 32, true },
        { "8.wav", "d.wav", 8, false },      { "8.wav", "e.aif", 8, false },       { "8.wav", "f.flac", 24, false },
        { "int32.wav", "g.wav", 32, false }, { "int32.wav", "h.aif", 24, false },  { "16.wav", "i.flac", 16, false },
        { "24.aif", "j.wav", 24, false },
    };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.in) + " -> " + c.out);
        const auto r = run ({ file (c.in).getFullPathName(), file (c.out).getFullPathName() });
        ASSERT_EQ (r.exitCode, 0) << r.output;
        EXPECT_TRUE (r.output.contains (juce::String (c.bits) + (c.isFloat ? "-bit float" : "-bit"))) << r.output;
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file (c.out)));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ ((int) reader->bitsPerSample, c.bits);
        // Both c.wav and g.wav have 32 bits per sample, so the depth check above cannot tell them
        // apart; this flag can.
        EXPECT_EQ (reader->usesFloatingPointData, c.isFloat);
        EXPECT_EQ (reader->lengthInSamples, (juce::int64) (0.5 * sampleRate));
    }

    // The 32-bit integer output holds the same render as a float one, to
    // 32-bit resolution.
    ASSERT_EQ (
        run ({ file ("int32.wav").getFullPathName(), file ("k.wav").getFullPathName(), "--bits", "32f" }).exitCode, 0);
    const auto asInt = read (file ("g.wav")), asFloat = read (file ("k.wav"));
    ASSERT_EQ (asInt.getNumSamples(), asFloat.getNumSamples());
    // The tolerance comes from the float samples being compared. Just below 1.0 neighbouring
    // floats lie about 6e-8 apart, while a 32-bit integer step is about 5e-10.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < asInt.getNumSamples(); ++i)
            ASSERT_NEAR (asInt.getSample (ch, i), asFloat.getSample (ch, i), 1e-7) << ch << " " << i;
}

// Integer samples at a file's own depth, as its reader gives them (the top
// `bits` bits of 32).
std::vector<int> integerSamplesOf (const juce::File& f)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (f));
    // An unreadable file gives an empty list, which the callers' comparisons of values or sizes
    // then report as a failure.
    if (reader == nullptr)
        return {};
    std::vector<int> samples ((size_t) reader->lengthInSamples);
    // One channel pointer is passed, so this reads mono data, which is what the test below writes.
    int* channels[] = { samples.data() };
    reader->read (channels, 1, 0, (int) samples.size(), false);
    // The right shift keeps the sign. A 16-bit -1 arrives as 0xffff0000 and becomes -1 again after
    // a shift by 16; for 8 bits the shift is 24.
    for (auto& s : samples)
        s >>= 32 - (int) reader->bitsPerSample;
    return samples;
}

TEST_F (RenderInput, ATransparentRenderOfAnIntegerFileIsABitExactCopy)
{
    // Every 8- and 16-bit value; a sweep over the 24-bit range with both ends
    // in full. After 0.1 s of silence: the plug-in's gains glide to their
    // first setting over the first milliseconds of a render, as in a host.
    const auto valuesOf = [] (int bits)
    {
        const int lowest = -(1 << (bits - 1)), highest = (1 << (bits - 1)) - 1;
        std::vector<int> v (4410, 0);
        // The step of 251 covers the 24-bit range in 66842 values instead of 16.7 million. Being
        // odd, it also takes the lowest byte through all its 256 values.
        const int step = bits == 24 ? 251 : 1;
        for (juce::int64 x = lowest; x <= highest; x += step)
            v.push_back ((int) x);
        // The sweep ends 124 short of the highest value, so the 512 values at either end are
        // added, alternating between the two extremes. At 8 and 16 bits the step of 1 has already
        // covered everything.
        for (int i = 0; bits == 24 && i < 512; ++i)
            v.insert (v.end(), { lowest + i, highest - i });
        return v;
    };

    struct Case
    {
        const char* extension;
        int bits;
    };
    const Case cases[] = { { "wav", 8 },   { "aif", 8 },  { "wav", 16 }, { "aif", 16 },
                           { "flac", 16 }, { "wav", 24 }, { "aif", 24 }, { "flac", 24 } };
    // Two separate routes to an unchanged signal: the bypass, and a plug-in that is running with
    // its mix, position and gains set to do nothing. Both have to give back the same integers.
    const juce::StringArray transparent[] = { { "--set", "Bypass=On" },
                                              { "--set", "Mix=0", "--set", "Position active=off", "--set",
                                                "Input gain=0", "--set", "Output gain=0" } };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto& c : cases)
    {
        const auto in = file ("in." + juce::String (c.extension));
        const auto values = valuesOf (c.bits);
        {
            // The inner scope destroys the writer before the file is read back, which completes
            // the header and flushes the data. The writer owns the stream released to it.
            std::unique_ptr<juce::AudioFormatWriter> w (
                formats.findFormatForFileExtension (c.extension)
                    ->createWriterFor (in.createOutputStream().release(), sampleRate, 1, c.bits, {}, 0));
            ASSERT_NE (w, nullptr);
            std::vector<int> leftJustified;
            // The writer takes samples in the top bits of an int, the reverse of the shift in
            // integerSamplesOf. An 8-bit -128 times 2^24 is -2147483648, which just fits.
            // Multiplying in 64 bits avoids shifting a negative number.
            for (const auto v : values)
                leftJustified.push_back ((int) ((juce::int64) v * ((juce::int64) 1 << (32 - c.bits))));
            const int* channels[] = { leftJustified.data(), nullptr };
            ASSERT_TRUE (w->write (channels, (int) leftJustified.size()));
        }
        // Checks the write and read round trip on its own first, so a difference found later comes
        // from the render.
        ASSERT_EQ (integerSamplesOf (in), values) << "the test's own input";

        for (const auto& settings : transparent)
        {
            SCOPED_TRACE (juce::String (c.bits) + "-bit " + c.extension + " " + settings.joinIntoString (" "));
            const auto out = file ("out." + juce::String (c.extension));
            // The second setting, and later cases with the same extension, write to an output that
            // already exists, hence --force.
            auto args = juce::StringArray{ in.getFullPathName(), out.getFullPathName(), "--force", "--quiet" };
            args.addArray (settings);
            const auto r = run (args);
            ASSERT_EQ (r.exitCode, 0) << r.output;
            const auto written = integerSamplesOf (out);
            ASSERT_EQ (written.size(), values.size());
            // `first` starts one past the end and stays there if nothing differs, so the message
            // below clamps it before using it as an index.
            size_t changed = 0, first = values.size();
            for (size_t i = 0; i < values.size(); ++i)
                if (written[i] != values[i])
                {
                    ++changed;
                    first = std::min (first, i);
                }
            EXPECT_EQ (changed, 0u) << "samples changed; the first: " << values[std::min (first, values.size() - 1)]
                                    << " became " << written[std::min (first, values.size() - 1)];
        }
        // An output stream opened on an existing file continues at its end, so the next case with
        // this extension would append to the old samples.
        in.deleteFile();
    }
}

// The framework's frame around XML: what copyXmlToBinary writes.
juce::MemoryBlock frame (const juce::XmlElement& xml)
{
    juce::MemoryBlock b;
    juce::AudioProcessor::copyXmlToBinary (xml, b);
    return b;
}

// The VST3 host layer's state around a component state.
juce::MemoryBlock hostState (const juce::String& componentBase64, bool withComponent = true)
{
    juce::XmlElement state ("VST3PluginState");
    if (withComponent)
        state.createNewChildElement ("IComponent")->addTextElement (componentBase64);
    return frame (state);
}

TEST_F (RenderInput, APresetThatIsNotAHalvernStateIsRefused)
{
    const auto in = writeInput ("in.wav", 1, 0.2).getFullPathName();
    const auto out = file ("out.wav").getFullPathName();

    juce::XmlElement other ("OtherSynthState");
    other.setAttribute ("cutoff", 0.5);
    const auto otherFrame = frame (other);
    juce::XmlElement halvernLookalike ("VST3PluginState");

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    // The cases go from a wrong outermost element, through a right outer frame with wrong
    // contents, to a right frame with nothing inside. Recognising the VST3PluginState name is
    // therefore not enough to accept a file.
    const Case cases[] = {
        { "another plug-in's JUCE state", otherFrame },
        { "the host frame around another plug-in's state", hostState (otherFrame.toBase64Encoding()) },
        { "the host frame around garbage", hostState ("q83v7w==garbage") },
        { "the host frame around random bytes",
          hostState (juce::MemoryBlock ("\x01\x02\x03\x04xyz", 7).toBase64Encoding()) },
        { "the host frame without a component state", hostState ({}, false) },
        { "an empty host frame", frame (halvernLookalike) },
    };
    for (const auto& c : cases)
    {
        file ("x.preset").replaceWithData (c.bytes.getData(), c.bytes.getSize());
        const auto r = run ({ in, out, "--preset", file ("x.preset").getFullPathName() });
        EXPECT_EQ (r.exitCode, 2) << c.what << ": " << r.output;
        EXPECT_TRUE (r.output.contains ("is not a Halvern preset")) << c.what << ": " << r.output;
        expectOnly ({ "in.wav", "x.preset" });
    }

    // A huge file is refused by its size without being read (a sparse file of
    // 64 GiB would not even fit in memory).
    {
        juce::FileOutputStream big (file ("huge.preset"));
        ASSERT_TRUE (big.openedOk());
        // The cast comes before the shift because 64 << 30 does not fit in an int. One byte
        // written at that position makes the file 64 GiB and 1 byte long, and closing the stream
        // at the end of the scope gets it to disk before the tool looks at it.
        ASSERT_TRUE (big.setPosition ((juce::int64) 64 << 30));
        big.writeByte (0);
    }
    const auto r = run ({ in, out, "--preset", file ("huge.preset").getFullPathName() });
    EXPECT_EQ (r.exitCode, 2) << r.output;
    EXPECT_TRUE (r.output.contains ("is not a Halvern preset (64")) << r.output;
}
} // namespace
