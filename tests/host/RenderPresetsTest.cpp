// halvern-render with presets: factory presets by name, .vstpreset files read
// and written, and damaged or foreign .vstpreset files refused with nothing
// written.

#include "HostedPresets.h"
#include "ReadAudioFile.h"
#include "VstPresetFile.h"
#include "common/RunProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Setting for the generated input: 2 s at this rate is 96000 frames per channel.
constexpr double sampleRate = 48000.0;
// The 32 characters a .vstpreset header holds at bytes 8 to 39. VstPresetFile::read is given it to
// tell Halvern's presets from another plug-in's.
const std::string halvernClassId = "ABCDEF019182FAEB547137724876396E";

// The name becomes a file name, so spell it exactly as the preset is spelled, unlike the --preset
// option, which is tested here in other cases too.
juce::File factoryFile (const juce::String& name)
{
    return juce::File (HALVERN_PRESETS_DIR).getChildFile ("vst3/" + name + ".vstpreset");
}

// A saved state's XML with `levels` elements nested inside the given child.
std::string nested (const std::string& open, int levels, const std::string& close)
{
    // With levels = 2 and open "<P>" the body is <P><a><a></a></a></P>: well-formed, so a refusal
    // can come from the depth and not from a tag left open.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Hushdeep_1>" + open;
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text + close + "</Hushdeep_1>";
}

// JUCE's binary XML frame around a text: magic, length, text, zero byte.
VstPresetFile::Bytes blobOf (const std::string& text)
{
    // The frame adds 9 bytes to the text: 4 of magic, 4 of length and the closing zero.
    VstPresetFile::Bytes b{ 'V', 'C', '2', '!' };
    // The length goes out low byte first and leaves out the closing zero: a text of 300 bytes
    // (0x012C) gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        b.push_back ((std::uint8_t) (text.size() >> (8 * i)));
    b.insert (b.end(), text.begin(), text.end());
    b.push_back (0);
    return b;
}

// A .vstpreset for Halvern whose component state frames this text.
VstPresetFile::Bytes withComponentText (const std::string& text)
{
    // The container itself is valid and carries Halvern's class ID, so a refusal of such a file
    // comes from the text inside, not from the header or the chunk list.
    return VstPresetFile::write (halvernClassId, blobOf (text));
}

// Gives each test a folder of its own with one input file in it, and runs the real tool as a
// separate process. Tests compare what the tool wrote, its exit code and its messages. Results are
// compared as 32-bit float samples, so equality can be exact.
class RenderPresets : public testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; the folder exists once createDirectory has
        // run.
        folder = juce::File::createTempFile ("halvern-render-presets");
        ASSERT_TRUE (folder.createDirectory());
        input = folder.getChildFile ("in.wav");

        // 2 s of a stereo bass line: two low partials and a little noise.
        const int n = (int) (2.0 * sampleRate);
        // The seed is fixed, so the noise, and with it the input file, is the same in each run.
        // The channels differ on purpose: 41.2 Hz in the first and 49.2 Hz in the second, each
        // peaking at 0.4, with noise within 0.005 of zero.
        juce::AudioBuffer<float> b (2, n);
        juce::Random random (7);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                b.setSample (c, i,
                             (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * (41.2 + 8.0 * c) * i /
                                                      sampleRate) +
                                      0.01 * (random.nextDouble() - 0.5)));
        juce::WavAudioFormat wav;
        // The writer takes over the released stream. It is destroyed when SetUp returns, which
        // completes the WAV header and closes the file before a test body starts the tool. Keeping
        // it open longer would let the tool see an unfinished file.
        std::unique_ptr<juce::AudioFormatWriter> w (
            wav.createWriterFor (input.createOutputStream().release(), sampleRate, 2, 32, {}, 0));
        ASSERT_NE (w, nullptr);
        ASSERT_TRUE (w->writeFromAudioSampleBuffer (b, 0, n));
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Takes its arguments by value because it adds to them: the tool's path in front, the plug-in
    // bundle under test and --quiet at the end. The run may take 60 s.
    ProcessResult run (juce::StringArray args)
    {
        args.insert (0, HALVERN_RENDER_TOOL);
        args.addArray ({ "--plugin", HALVERN_BUILD_BUNDLE, "--quiet" });
        return runProcess (args, 60000);
    }

    // Renders IN into a float WAV with the given options; the samples.
    juce::AudioBuffer<float> render (const juce::String& name, const juce::StringArray& options)
    {
        // A second call with the same name in one test targets the same file, so the tests give
        // each render its own name.
        const auto out = folder.getChildFile (name);
        juce::StringArray args{ input.getFullPathName(), out.getFullPathName(), "--bits", "32f" };
        args.addArray (options);
        const auto r = run (args);
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        // After a failed run the caller goes on with whatever could be read, and the test is
        // already marked as failed.
        EXPECT_EQ (r.exitCode, 0) << r.output;
        return readAudioFile (out);
    }

    // Compares bit-exact values with no tolerance, which holds because both sides come from the
    // same input, settings and float format. A failed ASSERT leaves this helper only; the calling
    // test carries on.
    static void expectSameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        // Two empty buffers would otherwise pass as equal renders.
        ASSERT_GT (a.getNumSamples(), 0);
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "channel " << c << ", sample " << i;
    }

    // Unwraps the preset container and gives the framed state inside it. A file that can't be read
    // or parsed gives empty bytes, but also records a failure, so two unreadable files compared
    // with each other still fail the test.
    static VstPresetFile::Bytes componentStateOf (const juce::File& f)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (f.loadFileAsData (bytes)) << f.getFullPathName();
        const auto read =
            VstPresetFile::read (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize(), halvernClassId);
        EXPECT_TRUE (read.contents.has_value()) << f.getFullPathName() << ": " << read.error;
        return read.contents ? read.contents->componentState : VstPresetFile::Bytes{};
    }

    // Names directly in the folder, subfolders included but not their contents. They are sorted
    // because a directory listing has no fixed order, and two listings are compared for equality.
    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    // Both are set in SetUp, and input lies inside folder, so deleting the folder in TearDown
    // removes it along with what the test wrote.
    juce::File folder, input;
};

TEST_F (RenderPresets, ListPresetsNamesEveryFactoryPresetWithItsPurpose)
{
    const auto r = run ({ "--list-presets" });
    ASSERT_EQ (r.exitCode, 0) << r.output;

    // The expected list is the JSON table in the source tree, so the test also fixes the order:
    // line i of the output must belong to entry i.
    const auto json =
        juce::JSON::parse (juce::File (HALVERN_SOURCE_DIR).getChildFile ("resources/presets/factory-presets.json"));
    auto* presets = json["presets"].getArray();
    ASSERT_NE (presets, nullptr);
    // Without trim, the newline at the end of the output would count as one more, empty line and
    // the sizes would differ.
    const auto lines = juce::StringArray::fromLines (r.output.trim());
    ASSERT_EQ (lines.size(), presets->size()) << r.output;
    for (int i = 0; i < presets->size(); ++i)
    {
        // The space after the name catches a name that runs on: "Phone Speaker " does not match a
        // line starting with "Phone Speakers".
        EXPECT_TRUE (lines[i].startsWith ((*presets)[i]["name"].toString() + " ")) << lines[i];
        EXPECT_TRUE (lines[i].endsWith ((*presets)[i]["purpose"].toString())) << lines[i];
    }
}

TEST_F (RenderPresets, FactoryPresetByNameInAnyCaseRendersAsItsVstpresetFile)
{
    // The reference names the preset by its path, so the two renders by name below must find the
    // same settings by another route.
    const auto fromFile = render ("file.wav", { "--preset", factoryFile ("Phone Speaker").getFullPathName() });
    expectSameSamples (render ("lower.wav", { "--preset", "phone speaker" }), fromFile);
    expectSameSamples (render ("upper.wav", { "--preset", "PHONE SPEAKER" }), fromFile);

    // Not the default setting: the preset did arrive.
    const auto plain = render ("plain.wav", {});
    // If --preset were ignored, the three renders above would still equal each other. One sample
    // that differs from a render without a preset is enough, so the first channel will do and the
    // loop stops there.
    bool differs = false;
    for (int i = 0; i < plain.getNumSamples() && ! differs; ++i)
        differs = plain.getSample (0, i) != fromFile.getSample (0, i);
    EXPECT_TRUE (differs);

    // One letter too many: a near miss must be refused with a pointer to the list, not matched to
    // the closest name.
    const auto r = run (
        { input.getFullPathName(), folder.getChildFile ("x.wav").getFullPathName(), "--preset", "Phone Speakers" });
    EXPECT_EQ (r.exitCode, 2) << r.output;
    EXPECT_TRUE (r.output.contains ("--list-presets")) << r.output;
}

TEST_F (RenderPresets, BatchWithAFactoryPresetRendersAsSingleFiles)
{
    const auto single = render ("single.wav", { "--preset", "Kick Punch" });

    const auto second = folder.getChildFile ("second");
    ASSERT_TRUE (second.createDirectory());
    // The copy has the same samples under another name, so one single-file render serves as
    // reference for both outputs, and the two outputs don't share a name in the output folder.
    ASSERT_TRUE (input.copyFileTo (second.getChildFile ("other.wav")));
    const auto outDir = folder.getChildFile ("out");
    ASSERT_TRUE (outDir.createDirectory());
    // The float format must match the one render() asks for, or the samples would differ by
    // rounding. The preset is written in lower case here and as "Kick Punch" above.
    const auto r = run ({ "--out-dir", outDir.getFullPathName(), "--jobs", "2", "--bits", "32f", "--preset",
                          "kick punch", input.getFullPathName(), second.getChildFile ("other.wav").getFullPathName() });
    ASSERT_EQ (r.exitCode, 0) << r.output;

    for (const auto* name : { "in.wav", "other.wav" })
    {
        SCOPED_TRACE (name);
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (outDir.getChildFile (name)));
        ASSERT_NE (reader, nullptr);
        // The buffer must be sized to the whole file first, as the reader fills existing channels
        // and does not resize it. A length other than the reference's is then caught by
        // expectSameSamples.
        juce::AudioBuffer<float> b ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&b, 0, (int) reader->lengthInSamples, 0, true, true);
        expectSameSamples (b, single);
    }
}

TEST_F (RenderPresets, SavedVstpresetRestoresTheSameRenderSampleForSample)
{
    const auto saved = folder.getChildFile ("mine.vstpreset");
    // Several settings are given at once, among them a choice by its text (48db) and a negative
    // decimal, so that a value lost in the saved preset shows up in the second render.
    const auto original =
        render ("a.wav", { "--set", "Mix=45", "--set", "Drive=70", "--set", "Style=48db", "--set", "Frequency=95",
                           "--set", "Output gain=-3.5", "--save-preset", saved.getFullPathName() });
    ASSERT_TRUE (saved.existsAsFile());

    // A standard VST3 preset for Halvern's audio component.
    const auto component = componentStateOf (saved);
    EXPECT_TRUE (HostedPresets::isHalvernState (juce::MemoryBlock (component.data(), component.size())));

    // No --set this time: the saved file alone has to bring back all five settings.
    expectSameSamples (render ("b.wav", { "--preset", saved.getFullPathName() }), original);

    // A factory preset saved again is the factory file's component state,
    // byte for byte.
    const auto again = folder.getChildFile ("again.vstpreset");
    // The samples are not needed here, only the preset saved along the way; render() still checks
    // the exit code.
    render ("c.wav", { "--preset", "Bass Guitar", "--save-preset", again.getFullPathName() });
    EXPECT_EQ (componentStateOf (again), componentStateOf (factoryFile ("Bass Guitar")));
}

TEST_F (RenderPresets, DamagedOrForeignVstpresetIsRefusedWithNothingWritten)
{
    juce::MemoryBlock good;
    ASSERT_TRUE (factoryFile ("Kick Punch").loadFileAsData (good));
    // Returns a fresh copy on each call, so the damage done for one case does not reach the next.
    const auto bytes = [&good]
    {
        return VstPresetFile::Bytes (static_cast<const std::uint8_t*> (good.getData()),
                                     static_cast<const std::uint8_t*> (good.getData()) + good.getSize());
    };
    // A .vstpreset header is 48 bytes: magic (4), version (4), class ID (32), then at byte 40 the
    // 64-bit little-endian offset of the chunk list. The cases below use this offset to find the
    // list and the end of the chunk data.
    const auto listAt = [&good]
    { return (size_t) juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (good.getData()) + 40); };

    // One kind of damage: make builds the file's bytes when the case runs, and reason is text that
    // the tool's message must contain.
    struct Case
    {
        const char* what;
        std::function<VstPresetFile::Bytes()> make;
        const char* reason;
    };
    const Case cases[] = {
        { "truncated in the state",
          [&]
          {
              auto b = bytes();
              // Half the file is gone, including its end, where the chunk list lies, while the
              // header still gives the old offset.
              b.resize (b.size() / 2);
              return b;
          },
          "truncated" },
        { "truncated in the chunk list",
          [&]
          {
              auto b = bytes();
              // The chunk data stays whole; only the last 7 bytes of the file are missing.
              b.resize (b.size() - 7);
              return b;
          },
          "truncated" },
        { "another plug-in's class ID",
          [&]
          {
              auto b = bytes();
              // Byte 20 is character 12 of the class ID, counted from 0. For halvernClassId that
              // is F, which becomes A; the test for A makes sure the byte changes whatever it was.
              b[20] = b[20] == 'A' ? 'B' : 'A';
              return b;
          },
          "another plug-in" },
        { "no component chunk",
          [&]
          {
              auto b = bytes();
              // The list opens with a 4-byte ID and a 4-byte count, so the first entry's ID is at
              // offset 8. Renaming that entry leaves offsets and sizes valid: the file is intact
              // but has no chunk marked as component state.
              std::memcpy (&b[listAt() + 8], "Cont", 4);
              return b;
          },
          "no component state" },
        { "XML length 30 bytes short of the XML",
          [&]
          {
              auto b = bytes();
              // The component state begins right after the 48-byte header: its magic at 48, its
              // length at 52. A length of 500 would become 470 while the text stays in place, so
              // the XML ends in the middle of its markup.
              const auto n = juce::ByteOrder::littleEndianInt (&b[48 + 4]) - 30;
              for (int i = 0; i < 4; ++i)
                  b[48 + 4 + (size_t) i] = (std::uint8_t) (n >> (8 * i));
              return b;
          },
          "is damaged" },
        { "a component state that is not XML", [] { return withComponentText ("<Hushdeep_1>garbage &&& <<<"); },
          "is damaged" },
        // Markup the plug-in never writes is damage, not another plug-in's
        // state: the reason says what it is.
        { "a byte order mark", [] { return withComponentText ("\xef\xbb\xbf<Hushdeep_1/>"); },
          "is damaged: its text starts with a byte order mark" },
        { "a document type", [] { return withComponentText ("<!DOCTYPE x><Hushdeep_1/>"); },
          "is damaged: its XML holds a comment, CDATA section or document type" },
        { "a comment first", [] { return withComponentText ("<!-- x --><Hushdeep_1/>"); },
          "is damaged: its XML holds a comment" },
        { "a processing instruction first", [] { return withComponentText ("<?pi x?><Hushdeep_1/>"); }, "is damaged" },
        { "a reference to a surrogate", [] { return withComponentText ("<Hushdeep_1 a=\"&#xD800;\"/>"); },
          "is damaged: its XML refers to a character XML does not allow" },
        { "40 000 levels nested in a child (the parser would overflow the stack)",
          [] { return withComponentText (nested ("<PARAM id=\"DRIVE_ID\" value=\"10\">", 40000, "</PARAM>")); },
          "is damaged: its XML nests deeper than 2 levels" },
        { "another plug-in's state in the component chunk",
          [&]
          {
              auto b = bytes();
              // Changes the name in the opening and the closing tag alike, so the XML still parses
              // and just has another root element. That is why the reason is a foreign preset and
              // not damage. The search stops before the chunk list, which must stay as it is.
              for (size_t i = 48; i + 10 < listAt(); ++i)
                  if (std::memcmp (&b[i], "Hushdeep_1", 10) == 0)
                      b[i] = 'Q';
              return b;
          },
          "not a Halvern preset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto preset = folder.getChildFile ("bad.vstpreset");
        const auto data = c.make();
        ASSERT_TRUE (preset.replaceWithData (data.data(), data.size()));
        // Taken after the bad preset is written, so that file is in both listings and does not
        // count as output.
        const auto before = filesInFolder();

        // Asks for two outputs, the render and a saved preset, so the listing below shows that the
        // refusal comes before either is created.
        const auto r = run ({ input.getFullPathName(), folder.getChildFile ("out.wav").getFullPathName(), "--preset",
                              preset.getFullPathName(), "--save-preset",
                              folder.getChildFile ("saved.vstpreset").getFullPathName() });
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains (c.reason)) << r.output;
        EXPECT_EQ (filesInFolder(), before) << "nothing written, nothing partial";
    }
}
// A preset in the host layer's own format (any name but .vstpreset) is read
// through the same checks; its frame nested deeply is refused unparsed.
TEST_F (RenderPresets, DamagedHostLayerStateIsRefused)
{
    juce::MemoryBlock good;
    ASSERT_TRUE (factoryFile ("Kick Punch").loadFileAsData (good));
    // Takes the component state out of a good factory preset, to be wrapped by hand in the host
    // layer's XML below.
    const auto component =
        VstPresetFile::read (static_cast<const std::uint8_t*> (good.getData()), good.getSize(), halvernClassId);
    ASSERT_TRUE (component.contents.has_value()) << component.error;
    // This is JUCE's own text form of a memory block, the byte count, a dot and then the
    // characters, not standard Base64. An ordinary Base64 encoder would not give the same text.
    const auto base64 =
        juce::MemoryBlock (component.contents->componentState.data(), component.contents->componentState.size())
            .toBase64Encoding()
            .toStdString();

    struct Case
    {
        const char* what;
        std::string text;
        int exitCode;
        const char* reason;
    };
    const auto garbage = blobOf ("<Hushdeep_1>garbage &&& <<<");
    // The valid state comes first and the nesting after it, so the frame is refused although the
    // part that matters could be found. The nested tags are left open.
    std::string deep = "<VST3PluginState><IComponent>" + base64 + "</IComponent><x>";
    for (int i = 0; i < 40000; ++i)
        deep += "<a>";
    // The control case shows that a frame built by hand this way is accepted, so the refusals
    // after it are due to the damage and not to the way the test builds the file.
    const Case cases[] = {
        { "the host layer's state (control)",
          "<VST3PluginState><IComponent>" + base64 + "</IComponent></VST3PluginState>", 0, "" },
        { "frame nested 40 000 levels", deep + "</VST3PluginState>", 2, "not a Halvern preset" },
        { "a damaged component state",
          "<VST3PluginState><IComponent>" +
              juce::MemoryBlock (garbage.data(), garbage.size()).toBase64Encoding().toStdString() +
              "</IComponent></VST3PluginState>",
          2, "is damaged" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The name must not end in .vstpreset, since the name decides which format the tool
        // expects.
        const auto preset = folder.getChildFile ("state.bin");
        const auto data = blobOf (c.text);
        ASSERT_TRUE (preset.replaceWithData (data.data(), data.size()));
        const auto out = folder.getChildFile ("out.wav");
        // The control case leaves a render behind. Without this, the check at the end of the next
        // case would find the old file.
        out.deleteFile();
        const auto r = run ({ input.getFullPathName(), out.getFullPathName(), "--preset", preset.getFullPathName() });
        EXPECT_EQ (r.exitCode, c.exitCode) << r.output;
        EXPECT_TRUE (r.output.contains (c.reason)) << r.output;
        EXPECT_EQ (out.existsAsFile(), c.exitCode == 0);
    }
}

// A preset with a parameter twice and a child naming no parameter renders
// with the values the plug-in takes from it (the last child of a parameter,
// as hosts have always seen), and --save-preset writes each of the
// plug-in's parameters once, and the children naming no parameter of this
// version (a later version's) as they came.
TEST_F (RenderPresets, SavePresetWritesThePluginsParametersOnceEachAndKeepsUnknownChildren)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Hushdeep_1>";
    const auto messy = folder.getChildFile ("messy.vstpreset");
    // BOOST_ID comes twice, first as 10 and last as 60, with an unknown parameter between them and
    // a child of another tag at the end. The other parameters are left out.
    const auto preset = withComponentText (head + "<PARAM id=\"BOOST_ID\" value=\"10\"/><PARAM id=\"NOPE_ID\" "
                                                  "value=\"3\"/><PARAM id=\"BOOST_ID\" value=\"60\"/>"
                                                  "<EXTRA/></Hushdeep_1>");
    ASSERT_TRUE (messy.replaceWithData (preset.data(), preset.size()));
    const auto saved = folder.getChildFile ("saved.vstpreset");

    const auto fromMessy =
        render ("a.wav", { "--preset", messy.getFullPathName(), "--save-preset", saved.getFullPathName() });
    // Only 60, the later value, may count, and the parameters missing from the preset must render
    // as their defaults do.
    expectSameSamples (render ("b.wav", { "--set", "BOOST_ID=60" }), fromMessy);

    const auto component = componentStateOf (saved);
    // Magic, length and closing zero take 9 bytes, so there must be more for the frame to hold
    // text. This also guards the reads at offsets 4 and 8 below.
    ASSERT_GT (component.size(), 9u);
    const auto xml =
        juce::parseXML (juce::String::fromUTF8 (reinterpret_cast<const char*> (component.data()) + 8,
                                                (int) juce::ByteOrder::littleEndianInt (component.data() + 4)));
    ASSERT_NE (xml, nullptr);
    juce::StringArray children;
    // Each child becomes one string, such as "PARAM BOOST_ID=60.0". Missing attributes read as
    // empty text, so <EXTRA/> becomes "EXTRA =".
    for (const auto* child : xml->getChildIterator())
        children.add (child->getTagName() + " " + child->getStringAttribute ("id") + "=" +
                      child->getStringAttribute ("value"));
    // Sorted for a readable failure message; the checks below don't depend on the order.
    children.sort (false);

    // The saved preset's children, written out: the values it must hold.
    const juce::StringArray expected{ "PARAM BOOST_ID=60.0", "PARAM DRIVE_ID=50.0", "PARAM FREQUENCY_ID=170.0",
                                      "PARAM INPUT_ID=0.0", "PARAM LINK_ID=0.0", "PARAM OUTPUT_ID=0.0",
                                      "PARAM POSITION_ACTIVE_ID=0.0", "PARAM POSITION_ID=0.0", "PARAM SOLO_ID=0.0",
                                      "PARAM STYLE_ID=1.0", "PARAM TONE_ID=50.0",
                                      // Children naming no parameter of this version, kept as they came.
                                      "EXTRA =", "PARAM NOPE_ID=3" };
    juce::StringArray missing, unexpected, twice;
    for (const auto& e : expected)
        if (! children.contains (e))
            missing.add (e);
    // indexOf gives the first match, so a later copy has an index other than its own: equal
    // strings at 1 and 2 both give 1, and the one at 2 is listed as a repeat. A leftover BOOST_ID
    // with the value 10 would be listed as unexpected instead, because the value is part of the
    // string.
    for (int i = 0; i < children.size(); ++i)
    {
        if (! expected.contains (children[i]))
            unexpected.add (children[i]);
        else if (children.indexOf (children[i]) != i)
            twice.add (children[i]);
    }
    const auto list = [] (const juce::StringArray& a)
    { return a.isEmpty() ? juce::String ("none") : a.joinIntoString ("\n    "); };
    // One check for the three lists, so that a failure shows them together instead of stopping at
    // the first.
    EXPECT_TRUE (missing.isEmpty() && unexpected.isEmpty() && twice.isEmpty())
        << "--save-preset wrote " << children.size() << " children, expected the plug-in's " << expected.size()
        << " children (the parameters once each, and the unknown ones kept):\n  missing:\n    " << list (missing)
        << "\n  not expected:\n    " << list (unexpected) << "\n  more than once:\n    " << list (twice)
        << "\n(a parameter was added: add its child, as the saved preset writes it, to `expected` in "
           "tests/host/RenderPresetsTest.cpp)";
}
} // namespace
