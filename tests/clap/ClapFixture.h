// The fixture of the CLAP build's tests through the suite's own minimal CLAP
// host: the pinned ids, renders through the CLAP and VST3 builds, test
// signals and the VST3 preset file's frame.

#pragma once

#include "ClapTestHost.h"
#include "FactoryPresets.h"
#include "engine/ParameterQueue.h"
#include "engine/ParameterTable.h"
#include "engine/SignalChain.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <process.h>
// SetUp names its folder by process id on every platform; the Windows C runtime spells the call
// with an underscore.
#define getpid _getpid
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace ClapTests
{
namespace fs = std::filesystem;

// The CLAP ids, written out: they are forever.
inline const std::map<std::string, clap_id> pinnedIds = {
    { "INPUT_ID", 1 }, { "OUTPUT_ID", 2 }, { "BOOST_ID", 3 },    { "FREQUENCY_ID", 4 },
    { "DRIVE_ID", 5 }, { "TONE_ID", 6 },   { "POSITION_ID", 7 }, { "POSITION_ACTIVE_ID", 8 },
    { "STYLE_ID", 9 }, { "LINK_ID", 10 },  { "SOLO_ID", 11 },
};
// Kept out of pinnedIds, so idOf has no name for it and a loop over the map does not meet it.
inline constexpr clap_id bypassId = 1000;

// A name missing from the map throws std::out_of_range, so a misspelt parameter fails its test
// instead of yielding some other id.
inline clap_id idOf (const char* parameterId)
{
    return pinnedIds.at (parameterId);
}

inline constexpr double pi = 3.141592653589793;

// The variable is set for the whole process, and children started by run() inherit it.
inline void setHome (const fs::path& home)
{
#if defined(_WIN32)
    _putenv_s ("USERPROFILE", home.string().c_str());
#else
    setenv ("HOME", home.c_str(), 1);
#endif
}

// Waits for the program to end and returns its exit code. args[0] must be a path, since neither
// branch searches PATH.
inline int run (const std::vector<std::string>& args)
{
#if defined(_WIN32)
    // The C runtime joins the arguments with blanks: each one is quoted.
    std::vector<std::string> quoted;
    for (const auto& a : args)
        quoted.push_back ("\"" + a + "\"");
    std::vector<const char*> argv;
    // `quoted` is complete before pointers into it are taken: growing it afterwards could move the
    // strings.
    for (const auto& a : quoted)
        argv.push_back (a.c_str());
    argv.push_back (nullptr);
    // The path to start is passed unquoted; only the argument list needs the quotes.
    return (int) _spawnv (_P_WAIT, args[0].c_str(), argv.data());
#else
    const pid_t pid = fork();
    if (pid == 0)
    {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);
        execv (argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the buffered output
        // that the child copied from the test process.
        _exit (127);
    }
    int status = 0;
    waitpid (pid, &status, 0);
    // A child ended by a signal has no exit code, so -1 keeps it apart from success.
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
#endif
}

// A test signal with bass, mid and a burst of silence, over several blocks.
inline WavAudio testSignal (double rate, int channels)
{
    WavAudio audio;
    audio.rate = rate;
    const int frames = (int) (rate * 0.6);
    audio.channels.assign ((size_t) channels, std::vector<float> ((size_t) frames));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            // The gap is 2999 samples at any rate: at 48000 Hz there are 28800 frames, and samples
            // 14401 to 17399 are silent.
            const double silence = (i > frames / 2 && i < frames / 2 + 3000) ? 0.0 : 1.0;
            // The bass differs per channel (55 Hz, then 65 Hz), so swapped channels show up in a
            // comparison. The sum stays within 0.7.
            audio.channels[(size_t) c][(size_t) i] = (float) (silence * (0.5 * std::sin (2 * pi * (55.0 + 10 * c) * t) +
                                                                         0.2 * std::sin (2 * pi * 440.0 * t)));
        }
    return audio;
}

// Gives each test a home folder of its own, then lets it render one input through both builds and
// compare the results with expectBitForBit.
class ClapPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        work = fs::temp_directory_path() / ("halvern-clap-test-" + std::to_string (getpid()));
        fs::create_directories (work);
        setHome (work);
    }
    void TearDown() override { fs::remove_all (work); }

    // A render as halvern-render makes it: values set before activation,
    // blocks of 512, the input followed by `latency` zeros, the first
    // `latency` samples of the output dropped.
    WavAudio renderThroughClap (const WavAudio& in, const std::vector<ClapTestHost::Change>& settings,
                                const std::vector<unsigned char>* state = nullptr)
    {
        ClapTestHost host (HALVERN_CLAP_FILE);
        EXPECT_EQ (host.problem(), "");
        // EXPECT_EQ only records the failure, so the return is what keeps an unusable host from
        // being called.
        if (! host.problem().empty())
            return {};
        if (in.channels.size() == 1)
        {
            // CLAP allows a port configuration to be selected only while the plug-in is inactive,
            // so this comes before activate.
            EXPECT_TRUE (host.portsConfig->select (host.plugin, 1));
        }
        if (state != nullptr)
        {
            EXPECT_TRUE (host.loadState (*state));
        }
        // Sent after the state is loaded, so that these values apply on top of it.
        host.flush (settings);
        EXPECT_TRUE (host.activate (in.rate, 512));
        // Read once active, as CLAP ties the latency to the activation.
        const uint32_t latency = host.latency->get (host.plugin);

        auto buffers = in.channels;
        for (auto& b : buffers)
            b.resize (b.size() + latency, 0.0f);
        const size_t total = buffers[0].size();
        for (size_t at = 0; at < total; at += 512)
        {
            std::vector<float*> channels;
            for (auto& b : buffers)
                channels.push_back (b.data() + at);
            // Works in place: the output is read from the same buffers below. With 28800 frames
            // and a latency of 100, the last block has 228 samples.
            host.process (channels, (uint32_t) std::min<size_t> (512, total - at));
        }
        WavAudio out;
        out.rate = in.rate;
        for (auto& b : buffers)
            out.channels.emplace_back (b.begin() + latency, b.end());
        return out;
    }

    WavAudio renderThroughVst3 (const WavAudio& in, const std::vector<std::string>& options)
    {
        const auto input = (work / "in.wav").string(), output = (work / "out.wav").string();
        EXPECT_TRUE (writeFloatWav (input, in));
        std::vector<std::string> args{ HALVERN_RENDER, input,     output,     "--bits",           "32f",
                                       "--force",      "--quiet", "--plugin", HALVERN_VST3_BUNDLE };
        args.insert (args.end(), options.begin(), options.end());
        // Without this, a failed run could leave the output of an earlier render to be read as its
        // own.
        fs::remove (output);
        EXPECT_EQ (run (args), 0) << "halvern-render failed";
        return readFloatWav (output);
    }

    // Returns void because ASSERT and FAIL need it; they leave only this function, at the first
    // difference.
    static void expectBitForBit (const WavAudio& clap, const WavAudio& vst3, const std::string& what,
                                 const char* other = "VST3 (halvern-render)")
    {
        ASSERT_EQ (clap.channels.size(), vst3.channels.size()) << what;
        for (size_t c = 0; c < clap.channels.size(); ++c)
        {
            ASSERT_EQ (clap.channels[c].size(), vst3.channels[c].size()) << what;
            // Comparing bytes tells 0.0 from -0.0 and lets identical NaNs match, which == would
            // not.
            for (size_t i = 0; i < clap.channels[c].size(); ++i)
                if (std::memcmp (&clap.channels[c][i], &vst3.channels[c][i], 4) != 0)
                    FAIL() << what << ": channel " << c << " sample " << i << " is " << clap.channels[c][i]
                           << " through CLAP, " << vst3.channels[c][i] << " through " << other;
        }
    }

    fs::path work;
};

// Returns the bytes of the first "Comp" entry, or an empty vector when the list has none.
inline std::vector<unsigned char> componentStateOf (const std::vector<unsigned char>& vstpreset)
{
    // "VST3", version, class ID (32), offset of the chunk list; then entries
    // of id, offset and size (little-endian 64-bit).
    auto get64 = [&] (size_t at)
    {
        uint64_t v = 0;
        // Starts at the highest byte: 0x10, 0x01 and six zeros give 0x0110, or 272.
        for (int i = 7; i >= 0; --i)
            v = v << 8 | vstpreset.at (at + (size_t) i);
        return v;
    };
    const size_t list = (size_t) get64 (40);
    const uint32_t count = vstpreset.at (list + 4) | vstpreset.at (list + 5) << 8;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The entries follow the list's 4-byte id and 4-byte count, 20 bytes each (4 + 8 + 8), so
        // the second starts at list + 28.
        const size_t entry = list + 8 + 20 * i;
        if (std::memcmp (&vstpreset.at (entry), "Comp", 4) == 0)
        {
            const auto offset = (size_t) get64 (entry + 4), size = (size_t) get64 (entry + 12);
            return { vstpreset.begin() + (long) offset, vstpreset.begin() + (long) (offset + size) };
        }
    }
    return {};
}

// Builds the frame that componentStateOf reads, with the component state as its only chunk.
inline std::vector<unsigned char> vstpresetOf (const std::vector<unsigned char>& component)
{
    std::vector<unsigned char> b{ 'V', 'S', 'T', '3', 1, 0, 0, 0 };
    const std::string classId = FactoryPresets::classId();
    b.insert (b.end(), classId.begin(), classId.end());
    auto put64 = [&b] (uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            b.push_back ((unsigned char) (v >> (8 * i)));
    };
    // The header is 48 bytes (4 + 4 + 32 + 8), which relies on a class ID of 32 characters. A
    // component of 100 bytes puts the list at 148.
    const uint64_t listAt = 48 + component.size();
    put64 (listAt);
    b.insert (b.end(), component.begin(), component.end());
    b.insert (b.end(), { 'L', 'i', 's', 't', 1, 0, 0, 0, 'C', 'o', 'm', 'p' });
    put64 (48);
    put64 (component.size());
    return b;
}
} // namespace ClapTests
