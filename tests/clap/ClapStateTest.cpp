// The CLAP build's state: the VST3 build's very bytes, each format loading the
// other's; damaged states refused with nothing changed.

#include "ClapFixture.h"

#include <fstream>
#include <iterator>

using namespace ClapTests;

// Covers three things in turn: a CLAP state rendered by the VST3 build, a VST3 state loaded by the
// CLAP build, and the bypass flag, which needs two instances.
TEST_F (ClapPlugin, StateSavedByEachFormatLoadsInTheOther)
{
    const auto in = testSignal (44100.0, 2);
    // CLAP → VST3: the CLAP build's state as a .vstpreset for halvern-render.
    std::vector<unsigned char> clapState;
    {
        ClapTestHost host (HALVERN_CLAP_FILE);
        ASSERT_EQ (host.problem(), "");
        // The plug-in is not activated here, so the values go in through flush() and not with an
        // audio block.
        host.flush ({ { 0, idOf ("BOOST_ID"), 45 }, { 0, idOf ("STYLE_ID"), 2 }, { 0, idOf ("OUTPUT_ID"), -3.5 } });
        clapState = host.saveState();
        ASSERT_FALSE (clapState.empty());
    }
    const auto presetFile = (work / "from-clap.vstpreset").string();
    {
        const auto preset = vstpresetOf (clapState);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the render below opens it.
        std::ofstream (presetFile, std::ios::binary)
            .write ((const char*) preset.data(), (std::streamsize) preset.size());
    }
    expectBitForBit (renderThroughClap (in, {}, &clapState), renderThroughVst3 (in, { "--preset", presetFile }),
                     "CLAP state in the VST3 build");

    // VST3 → CLAP: the VST3 build's saved state loaded by the CLAP build.
    const auto saved = (work / "from-vst3.vstpreset").string();
    ASSERT_TRUE (writeFloatWav ((work / "in.wav").string(), in));
    // The options use other names than the checks below: Mix=65 is read back as BOOST_ID 65,
    // Tone=10 as TONE_ID 10 and Solo=on as SOLO_ID 1.
    ASSERT_EQ (run ({ HALVERN_RENDER, (work / "in.wav").string(), (work / "out.wav").string(), "--force", "--plugin",
                      HALVERN_VST3_BUNDLE, "--set", "Mix=65", "--set", "Tone=10", "--set", "Solo=on", "--save-preset",
                      saved, "--quiet" }),
               0);
    std::ifstream file (saved, std::ios::binary);
    // The parentheses round the first iterator keep this line from being parsed as a function
    // declaration.
    const std::vector<unsigned char> preset ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    const auto vst3State = componentStateOf (preset);
    ASSERT_FALSE (vst3State.empty());
    {
        ClapTestHost host (HALVERN_CLAP_FILE);
        ASSERT_TRUE (host.loadState (vst3State));
        EXPECT_EQ (host.value (idOf ("BOOST_ID")), 65.0);
        EXPECT_EQ (host.value (idOf ("TONE_ID")), 10.0);
        EXPECT_EQ (host.value (idOf ("SOLO_ID")), 1.0);
        EXPECT_GT (host.rescans.load(), 0) << "a restored state must make the host rescan the values";
        EXPECT_EQ (host.value (bypassId), 0.0);
        EXPECT_EQ (host.saveState(), vst3State) << "the CLAP build writes back the very bytes the VST3 build wrote";
    }
    // The host's bypass travels in the private data of JUCE's VST3 wrapper,
    // in both formats.
    {
        ClapTestHost host (HALVERN_CLAP_FILE);
        host.flush ({ { 0, bypassId, 1 } });
        const auto bypassedState = host.saveState();
        // A second instance, so its bypass can only have come from the loaded bytes.
        ClapTestHost other (HALVERN_CLAP_FILE);
        ASSERT_TRUE (other.loadState (bypassedState));
        EXPECT_EQ (other.value (bypassId), 1.0);
        // vst3State was seen above to hold bypass 0. Loading it over an instance with bypass on
        // shows that a load also switches bypass off.
        ASSERT_TRUE (other.loadState (vst3State));
        EXPECT_EQ (other.value (bypassId), 0.0);
    }
}

TEST_F (ClapPlugin, DamagedAndDeeplyNestedStatesAreRefusedWithNothingChanged)
{
    ClapTestHost host (HALVERN_CLAP_FILE);
    ASSERT_EQ (host.problem(), "");
    // 33 differs from the 90 that two of the damaged states carry, so a partly applied state shows
    // up in the value.
    host.flush ({ { 0, idOf ("BOOST_ID"), 33 } });
    const auto before = host.saveState();
    ASSERT_FALSE (before.empty());

    // Wraps text as a state: four fixed lead bytes, a little-endian 32-bit length, the text and a
    // zero byte. The length counts that zero: "<a>" gives 4, stored as 4 0 0 0, and 12 bytes in
    // all.
    auto frame = [] (const std::string& text)
    {
        std::vector<unsigned char> b{ 0x56, 0x43, 0x32, 0x21 };
        const auto n = (uint32_t) text.size() + 1;
        for (int i = 0; i < 4; ++i)
            b.push_back ((unsigned char) (n >> (8 * i)));
        b.insert (b.end(), text.begin(), text.end());
        b.push_back (0);
        return b;
    };
    // None of the elements is closed. A parser that calls itself for each level would go 100000
    // calls deep on these 300012 characters.
    std::string deep = "<Hushdeep_1>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    std::vector<unsigned char> cut (before.begin(), before.begin() + (long) before.size() / 2);
    // The VST3 wrapper's trailer with a size beyond the bytes present.
    std::vector<unsigned char> lyingTrailer = before;
    const std::string name = "JUCEPrivateData";
    // The trailer ends in an 8-byte size and the 15-byte name. Both are cut off here, 23 bytes, so
    // that a new size can go in before the name is put back.
    lyingTrailer.resize (lyingTrailer.size() - name.size() - 8);
    for (int i = 0; i < 8; ++i)
        lyingTrailer.push_back (i == 3 ? 0x7f : 0xff);
    lyingTrailer.insert (lyingTrailer.end(), name.begin(), name.end());
    std::vector<unsigned char> flipped = before;
    // The byte 0xff never occurs in valid UTF-8, and index 20 lies past the 8 bytes of lead and
    // length, so it hits the text.
    flipped[20] = 0xff;
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> damaged = {
        { "empty", {} },
        { "cut in half", cut },
        { "invalid UTF-8", flipped },
        { "no frame", std::vector<unsigned char> (before.begin() + 8, before.end()) },
        { "another root", frame ("<Other><PARAM id=\"BOOST_ID\" value=\"90\"/></Other>") },
        { "nested 100000 deep", frame (deep) },
        { "a trailer whose size lies", lyingTrailer },
        { "a comment", frame ("<Hushdeep_1><!-- x --><PARAM id=\"BOOST_ID\" value=\"90\"/></Hushdeep_1>") },
    };
    // One instance takes the cases in turn. That works because each refusal must leave it as it
    // was, and comparing the whole saved state also catches changes outside BOOST_ID.
    for (const auto& [what, bytes] : damaged)
    {
        EXPECT_FALSE (host.loadState (bytes)) << what << " was accepted";
        EXPECT_EQ (host.value (idOf ("BOOST_ID")), 33.0) << what;
        EXPECT_EQ (host.saveState(), before) << what << " changed the instance";
    }
}
