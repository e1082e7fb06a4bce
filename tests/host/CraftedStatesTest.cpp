// Crafted states through the real entry points, each in a process of its
// own so that a crash or a hang is seen: the component's setState through
// JUCE's VST3 host layer and a StateString through lilv
// (halvern-state-probe), and halvern-render --preset on .halvern and
// .vstpreset files. Each is refused: no crash, no hang, the instance (or the
// output folder) unchanged, and the refusal told where the format can tell
// it (setState answers kResultFalse, halvern-render exits 2 with the
// reason). The time each took is printed: the largest case of each family
// is what a user's host would wait.

#include "SpawnedProcess.h"
#include "VstPresetFile.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

const std::string halvernClassId = "ABCDEF019182FAEB547137724876396E";
const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

Bytes bytesOf (const std::string& s)
{
    return Bytes (s.begin(), s.end());
}

void append (Bytes& to, const Bytes& more)
{
    to.insert (to.end(), more.begin(), more.end());
}

void append64 (Bytes& to, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        to.push_back ((std::uint8_t) (v >> (8 * i)));
}

// JUCE's binary XML frame around a text: magic, length, text, zero byte.
Bytes blobOf (const std::string& text)
{
    Bytes b{ 'V', 'C', '2', '!' };
    for (int i = 0; i < 4; ++i)
        b.push_back ((std::uint8_t) (text.size() >> (8 * i)));
    append (b, bytesOf (text));
    b.push_back (0);
    return b;
}

// A state the plug-in takes: Drive at 77.
Bytes goodBlob()
{
    return blobOf (head + "<Hushdeep_1><PARAM id=\"DRIVE_ID\" value=\"77.0\"/></Hushdeep_1>");
}

// A state whose one child has n attributes besides its ID and value.
Bytes blobWithAttributes (int n)
{
    std::string attributes;
    for (int i = 0; i < n; ++i)
        attributes += " a" + std::to_string (i) + "=\"1\"";
    return blobOf (head + "<Hushdeep_1><PARAM id=\"DRIVE_ID\" value=\"77.0\"" + attributes + "/></Hushdeep_1>");
}

// A state with an attribute n bytes long.
Bytes blobWithLongAttribute (std::size_t n)
{
    return blobOf (head + "<Hushdeep_1 note=\"" + std::string (n, 'x') +
                   "\"><PARAM id=\"DRIVE_ID\" value=\"77.0\"/></Hushdeep_1>");
}

// The framework's private data as its VST3 wrapper writes it: a ValueTree
// "JUCEPrivateData" with the property "Bypass" false.
Bytes bypassTree()
{
    Bytes t = bytesOf (std::string ("JUCEPrivateData") + '\0');
    append (t, { 1, 1 }); // one property
    append (t, bytesOf (std::string ("Bypass") + '\0'));
    append (t, { 1, 1, 3 }); // a var of one byte: false
    t.push_back (0);         // no children
    return t;
}

// A ValueTree nested `levels` deep, one child at each level.
Bytes deepTree (int levels)
{
    Bytes t;
    for (int i = 0; i < levels; ++i)
        append (t, { 'a', 0, 0, 1, 1 });
    append (t, { 'a', 0, 0, 0 });
    return t;
}

// A ValueTree that claims `count` properties and holds one.
Bytes treeClaimingProperties (std::uint32_t count)
{
    Bytes t = bytesOf (std::string ("JUCEPrivateData") + '\0');
    append (t, { 4, (std::uint8_t) count, (std::uint8_t) (count >> 8), (std::uint8_t) (count >> 16),
                 (std::uint8_t) (count >> 24) });
    append (t, bytesOf (std::string ("Bypass") + '\0'));
    append (t, { 1, 1, 3 });
    return t;
}

// A component state: the blob, then the VST3 wrapper's trailer around the
// private data, its size field as given (the private data's size when 0).
Bytes componentState (const Bytes& blob, const Bytes& privateData, std::uint64_t sizeField = 0)
{
    Bytes s = blob;
    append64 (s, 0);
    append (s, privateData);
    append64 (s, sizeField != 0 ? sizeField : privateData.size());
    append (s, bytesOf ("JUCEPrivateData"));
    return s;
}

struct Case
{
    std::string what;
    std::function<Bytes()> make;
};

// The component states of the first family of faults: the trailer's size
// field, its tree's nesting and counts, and the blob's attributes and size.
std::vector<Case> componentCases()
{
    return {
        { "trailer size INT64_MAX", [] { return componentState (goodBlob(), bypassTree(), INT64_MAX); } },
        { "trailer size UINT64_MAX", [] { return componentState (goodBlob(), bypassTree(), UINT64_MAX); } },
        { "trailer size one past the state", [] { return componentState (goodBlob(), bypassTree(), 200); } },
        { "trailer tree nested 1 000 deep", [] { return componentState (goodBlob(), deepTree (1000)); } },
        { "trailer tree nested 60 000 deep (300 kB)", [] { return componentState (goodBlob(), deepTree (60000)); } },
        { "trailer tree claiming 1 000 properties",
          [] { return componentState (goodBlob(), treeClaimingProperties (1000)); } },
        { "trailer tree claiming 0x7fffffff properties",
          [] { return componentState (goodBlob(), treeClaimingProperties (0x7fffffff)); } },
        { "5 000 attributes", [] { return componentState (blobWithAttributes (5000), bypassTree()); } },
        { "80 000 attributes (1.1 MB)", [] { return componentState (blobWithAttributes (80000), bypassTree()); } },
        { "an attribute of 2 MB", [] { return componentState (blobWithLongAttribute (2 << 20), bypassTree()); } },
        { "an attribute of 100 MB", [] { return componentState (blobWithLongAttribute (100 << 20), bypassTree()); } },
    };
}

// The text of the framework's base64 form of these bytes ("N." and six bits
// a character).
std::string base64Of (const Bytes& b)
{
    static const char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    std::string text = std::to_string (b.size()) + ".";
    const auto bits = b.size() * 8;
    for (std::size_t at = 0; at < bits; at += 6)
    {
        int v = 0;
        for (int k = 0; k < 6 && at + (std::size_t) k < bits; ++k)
            v |= ((b[(at + (std::size_t) k) / 8] >> ((at + (std::size_t) k) % 8)) & 1) << k;
        text += alphabet[v];
    }
    return text;
}

// StateString texts: the base64 size prefixes, and whole states of the
// families above.
std::vector<Case> stateStringCases()
{
    const auto text = [] (const std::string& t) { return [t] { return bytesOf (t); }; };
    return {
        { "size -1", text ("-1.ABCDEFGH") },
        { "size -5", text ("-5.ABCDEFGH") },
        { "size -2147483648", text ("-2147483648.ABCDEFGH") },
        { "size 4000000000", text ("4000000000.ABCDEFGH") },
        { "size of 20 digits", text ("12345678901234567890.ABCDEFGH") },
        { "size 2147483647", text ("2147483647.ABCDEFGH") },
        { "size larger than the text", text ("2000.ABCDEFGH") },
        { "no size", text ("ABCDEFGH") },
        { "5 000 attributes", [] { return bytesOf (base64Of (blobWithAttributes (5000))); } },
        { "20 000 attributes", [] { return bytesOf (base64Of (blobWithAttributes (20000))); } },
        { "an attribute of 2 MB", [] { return bytesOf (base64Of (blobWithLongAttribute (2 << 20))); } },
    };
}

struct Outcome
{
    ProcessResult result;
    double seconds = 0;
    long peakMemoryKb = 0;
};

// Runs a program on its arguments, killed after 60 s (a hang).
Outcome runTimed (const juce::StringArray& args)
{
    const auto start = std::chrono::steady_clock::now();
    SpawnedProcess process (args);
    Outcome o;
    o.result = process.finish (60000);
    o.peakMemoryKb = process.peakMemory();
    o.seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    return o;
}

juce::File writeTemporary (const juce::File& folder, const juce::String& name, const Bytes& b)
{
    const auto f = folder.getChildFile (name);
    f.replaceWithData (b.data(), b.size());
    return f;
}

class CraftedStates : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("halvern-crafted-states");
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    // The probe's outcome for one crafted file.
    // The bytes are freed before the probe starts: a process's peak memory
    // counts what its parent held when it was forked.
    Outcome probe (const char* kind, const char* bundle, Bytes&& crafted)
    {
        const auto file = writeTemporary (folder, "crafted", crafted);
        Bytes().swap (crafted);
        return runTimed ({ HALVERN_STATE_PROBE, kind, bundle, file.getFullPathName() });
    }

    static void report (const std::string& what, std::size_t size, const Outcome& o)
    {
        std::printf ("  %-45s %10zu bytes  %7.3f s  %7ld kB\n", what.c_str(), size, o.seconds, o.peakMemoryKb);
    }

    // The probe's peak memory in kB (what the process needed in all,
    // the host layer and the plug-in loaded).
    static long maxrss (const juce::String& output)
    {
        return output.fromLastOccurrenceOf ("maxrss ", false, false).getLargeIntValue();
    }

    juce::File folder;
};
} // namespace

// The component's setState through JUCE's VST3 host layer: a good state is
// taken (the control), every crafted one refused with kResultFalse and the
// instance's state unchanged.
TEST_F (CraftedStates, Vst3ComponentStatesAreRefusedAndChangeNothing)
{
    const auto control = probe ("vst3", HALVERN_BUILD_BUNDLE, componentState (goodBlob(), bypassTree()));
    ASSERT_EQ (control.result.exitCode, 0) << control.result.output;
    ASSERT_TRUE (control.result.output.contains ("result 0") && control.result.output.contains ("changed"))
        << "the probe must see a good state taken: " << control.result.output;
    const auto baseline = maxrss (control.result.output);

    for (const auto& c : componentCases())
    {
        auto crafted = c.make();
        const auto size = crafted.size();
        const auto o = probe ("vst3", HALVERN_BUILD_BUNDLE, std::move (crafted));
        report (c.what, size, o);
        EXPECT_EQ (o.result.exitCode, 0) << c.what << " (-1: still running after 60 s; 128 + N: killed by signal N)\n"
                                         << o.result.output;
        EXPECT_TRUE (o.result.output.contains ("result 1")) << c.what << ": setState must answer kResultFalse\n"
                                                            << o.result.output;
        EXPECT_TRUE (o.result.output.contains ("unchanged")) << c.what << "\n" << o.result.output;
        if (! HALVERN_SANITIZED)
        {
            EXPECT_LT (maxrss (o.result.output) - baseline, (long) size / 1024 + 64 * 1024)
                << c.what << ": memory beyond the probe's own copy of the state and 64 MB";
        }
    }
}

// A StateString restored through the plug-in's state interface and through
// lilv: a good one is taken (the control), every crafted one changes nothing
// and the state interface answers LV2_STATE_ERR_UNKNOWN.
TEST_F (CraftedStates, Lv2StateStringsAreRefusedAndChangeNothing)
{
    const auto control = probe ("lv2", HALVERN_LV2_BUNDLE, bytesOf (base64Of (goodBlob())));
    ASSERT_EQ (control.result.exitCode, 0) << control.result.output;
    ASSERT_TRUE (control.result.output.contains ("status 0") && control.result.output.contains ("changed") &&
                 ! control.result.output.contains ("unchanged"))
        << "the probe must see a good state taken: " << control.result.output;

    for (const auto& c : stateStringCases())
    {
        auto crafted = c.make();
        const auto size = crafted.size();
        const auto o = probe ("lv2", HALVERN_LV2_BUNDLE, std::move (crafted));
        report (c.what, size, o);
        EXPECT_EQ (o.result.exitCode, 0) << c.what << " (-1: still running after 60 s; 128 + N: killed by signal N)\n"
                                         << o.result.output;
        EXPECT_TRUE (o.result.output.contains ("unchanged")) << c.what << "\n" << o.result.output;
        EXPECT_TRUE (o.result.output.contains ("status 1")) << c.what << ": restore must answer LV2_STATE_ERR_UNKNOWN\n"
                                                            << o.result.output;
    }
}

// halvern-render --preset on .vstpreset files carrying the crafted component
// states, and on host-layer (.halvern) files whose component state's base64
// size is crafted: each refused with exit code 2 and the reason, nothing
// written.
TEST_F (CraftedStates, RenderRefusesCraftedPresetFiles)
{
    // A second of silence to render.
    Bytes wav = bytesOf ("RIFF");
    const std::uint32_t frames = 48000, dataBytes = frames * 4;
    const auto le32 = [&wav] (std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            wav.push_back ((std::uint8_t) (v >> (8 * i)));
    };
    le32 (36 + dataBytes);
    append (wav, bytesOf ("WAVEfmt "));
    le32 (16);
    append (wav, { 1, 0, 2, 0 });
    le32 (48000);
    le32 (48000 * 4);
    append (wav, { 4, 0, 16, 0 });
    append (wav, bytesOf ("data"));
    le32 (dataBytes);
    wav.resize (wav.size() + dataBytes, 0);
    const auto input = writeTemporary (folder, "in.wav", wav);

    std::vector<Case> cases;
    for (const auto& c : componentCases())
        cases.push_back ({ c.what + " (.vstpreset)", [c] { return VstPresetFile::write (halvernClassId, c.make()); } });
    const auto hostLayer = [] (const std::string& componentText)
    {
        return [componentText]
        { return blobOf ("<VST3PluginState><IComponent>" + componentText + "</IComponent></VST3PluginState>"); };
    };
    for (const char* size :
         { "-1", "-5", "-2147483648", "4000000000", "12345678901234567890", "2000000000", "2147483647" })
        cases.push_back ({ std::string ("component base64 size ") + size + " (.halvern)",
                           hostLayer (std::string (size) + ".ABCDEFGH") });
    cases.push_back ({ "controller base64 size -1 (.halvern)", []
                       {
                           return blobOf ("<VST3PluginState><IComponent>" +
                                          base64Of (componentState (goodBlob(), bypassTree())) +
                                          "</IComponent><IEditController>-1.ABCD</IEditController></VST3PluginState>");
                       } });
    cases.push_back ({ "60 000 attributes, 880 kB (.halvern)",
                       hostLayer (base64Of (componentState (blobWithAttributes (60000), bypassTree()))) });

    for (const auto& c : cases)
    {
        auto crafted = c.make();
        const auto size = crafted.size();
        const auto name = c.what.find (".vstpreset") != std::string::npos ? "crafted.vstpreset" : "crafted.halvern";
        const auto preset = writeTemporary (folder, name, crafted);
        Bytes().swap (crafted); // not counted in the tool's peak memory
        const auto out = folder.getChildFile ("out.wav");
        const auto o = runTimed ({ HALVERN_RENDER_TOOL, input.getFullPathName(), out.getFullPathName(), "--preset",
                                   preset.getFullPathName(), "--plugin", HALVERN_BUILD_BUNDLE });
        report (c.what, size, o);
        EXPECT_EQ (o.result.exitCode, 2) << c.what << " (-1: still running after 60 s; 128 + N: killed by signal N)\n"
                                         << o.result.output;
        EXPECT_TRUE (o.result.output.contains ("preset " + preset.getFullPathName()))
            << c.what << ": the reason names the file\n"
            << o.result.output;
        EXPECT_FALSE (out.exists()) << c.what;
        if (! HALVERN_SANITIZED)
        {
            EXPECT_LT (o.peakMemoryKb, (long) size / 1024 * 3 + 256 * 1024)
                << c.what << ": halvern-render's memory beyond a few times the file's size and 256 MB";
        }
        out.deleteFile();
        preset.deleteFile();
    }
}
