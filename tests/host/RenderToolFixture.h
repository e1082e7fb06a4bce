/*
 * Gives the tests of the command-line tool a temporary folder, generated audio to feed it and ways
 * to run it and read back what it wrote. A test usually writes an input, builds a command line,
 * runs it to the end or spawns it to act meanwhile, and then looks at exit code, output text and
 * files. Paths come from the fixture's folder, which is made before each test and deleted after
 * it. The same bundle can also be run inside the test process, which gives a reference for the
 * tool's samples.
 */
#pragma once

// halvern-render run as a process on files the tests write.

#include "PluginHost.h"
#include "ReadAudioFile.h"
#include "SpawnedProcess.h"
#include "common/JucePrinters.h"
#include "common/RunProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

// Generated signals, default inputs and in-process renders share this rate. `inline` lets several
// test sources include the header and use one constant.
inline constexpr double sampleRate = 44100.0;

class RenderTool : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("halvern-render-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Waits for the process to end. Without withPlugin the --plugin option is left out and the
    // tool gets no bundle from the test.
    static ProcessResult run (const juce::StringArray& args, bool withPlugin = true)
    {
        return runProcess (command (args, withPlugin), 60000);
    }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // The tool and the build's bundle, then the arguments.
    static juce::StringArray command (juce::StringArray args, bool withPlugin = true)
    {
        // The list is a copy, so a test can use its own arguments again.
        args.insert (0, HALVERN_RENDER_TOOL);
        if (withPlugin)
            args.addArray ({ "--plugin", HALVERN_BUILD_BUNDLE });
        return args;
    }

    // The arguments after a command that runs them: a shell, setpriv.
    static juce::StringArray after (juce::StringArray first, const juce::StringArray& args)
    {
        first.addArray (args);
        return first;
    }

    // Runs the tool without the right to override file permissions (which
    // root has), so that a file or folder without permission stays so.
    static ProcessResult runWithoutOverridingPermissions (const juce::StringArray& args)
    {
        // The capabilities leave the bounding set, so the tool cannot regain them when it is
        // executed, even as root. The -- ends setpriv's own options and keeps it from reading the
        // tool's.
        return runProcess (after ({ "setpriv", "--bounding-set=-dac_override,-dac_read_search", "--" }, command (args)),
                           60000);
    }

    // Runs the tool unable to write files larger than `bytes`.
    static ProcessResult runWithFileSizeLimit (const juce::StringArray& args, juce::int64 bytes)
    {
        SpawnedProcess process (command (args), bytes);
        return process.finish (60000);
    }

    static int occurrences (const juce::String& text, const juce::String& part)
    {
        int n = 0;
        // Searching goes on one character after each hit, so overlapping hits count: "aa" is found
        // twice in "aaa".
        for (int at = text.indexOf (part); at >= 0; at = text.indexOf (at + 1, part))
            ++n;
        return n;
    }

    // A file that cannot be read gives an empty block and no test failure, so callers have to
    // check for that themselves.
    static juce::MemoryBlock bytesOf (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return b;
    }

    // Channel 0 has 55 Hz and channel 1 has 82.5 Hz, both with a weaker tone near 796 Hz on top.
    // The sum stays within 0.5, so integer formats do not clip it.
    static float signal (int channel, juce::int64 i)
    {
        const double t = (double) i / sampleRate;
        return (float) (0.4 * std::sin (2.0 * 3.141592653589793 * (55.0 + 27.5 * channel) * t) +
                        0.1 * std::sin (t * 5000.0));
    }

    static juce::AudioBuffer<float> testSignal (int channels, double seconds, double rate = sampleRate)
    {
        const auto n = (int) (seconds * rate);
        juce::AudioBuffer<float> b (channels, n);
        // signal() counts in samples at 44100 Hz, so the index is scaled to keep the pitch at
        // other rates. It is cut to a whole number: at 88200 Hz, samples 2 and 3 both take signal
        // sample 1.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                b.setSample (c, i, signal (c, (juce::int64) ((double) i * sampleRate / rate)));
        return b;
    }

    // Writes the test signal in the format of the name's extension; 32 bits
    // are float.
    juce::File writeInput (const juce::String& name, int channels, double seconds, int bits = 32,
                           double rate = sampleRate)
    {
        return writeBuffer (name, testSignal (channels, seconds, rate), bits, rate);
    }

    juce::File writeBuffer (const juce::String& name, const juce::AudioBuffer<float>& b, int bits, double rate)
    {
        const auto f = file (name);
        const auto channels = b.getNumChannels();
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (f.getFileExtension());
        EXPECT_NE (format, nullptr) << name;
        // The writer owns the released stream and completes the file when it is destroyed on
        // return, so the caller gets a file that is ready to read.
        std::unique_ptr<juce::AudioFormatWriter> w (
            format->createWriterFor (f.createOutputStream().release(), rate, (unsigned) channels, bits, {}, 0));
        EXPECT_NE (w, nullptr) << name;
        if (w != nullptr)
            w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
        return f;
    }

    static juce::AudioBuffer<float> read (const juce::File& f) { return readAudioFile (f); }

    // What the same bundle gives in this process through the same host layer.
    static juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input,
                                                     const std::vector<std::pair<const char*, const char*>>& settings)
    {
        auto loaded = PluginHost::load (juce::File (HALVERN_BUILD_BUNDLE), sampleRate, 512);
        EXPECT_NE (loaded.instance, nullptr);
        auto& p = *loaded.instance;
        juce::AudioProcessor::BusesLayout layout;
        // Two channels mean stereo; any other number is treated as mono. The output gets the same
        // layout because the buffer is processed in place.
        layout.inputBuses.add (input.getNumChannels() == 2 ? juce::AudioChannelSet::stereo()
                                                           : juce::AudioChannelSet::mono());
        layout.outputBuses.add (layout.inputBuses[0]);
        p.setBusesLayout (layout);
        for (const auto& [name, text] : settings)
        {
            auto* param = PluginHost::findParameter (p, name);
            EXPECT_NE (param, nullptr) << name;
            // Turns the display text into the 0 to 1 value that the parameter takes, so settings
            // can be written as on the command line.
            param->setValueNotifyingHost (param->getValueForText (text));
        }
        p.prepareToPlay (sampleRate, 512);

        // A copy, so the caller's input stays unchanged while the blocks are processed in place.
        juce::AudioBuffer<float> out (input);
        juce::MidiBuffer midi;
        for (int start = 0; start < out.getNumSamples(); start += 512)
        {
            // The last block may be shorter: 1300 samples go through as 512, 512 and 276.
            const int n = std::min (512, out.getNumSamples() - start);
            // Refers to the memory of `out` without copying, so what processBlock writes lands in
            // the result.
            juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
            p.processBlock (view, midi);
        }
        return out;
    }

    // Nothing but the given files in the folder: no output, no partial file.
    void expectOnly (const juce::StringArray& names)
    {
        juce::StringArray present;
        for (const auto& f :
             folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
            present.add (f.getFileName());
        // The first search skips hidden entries, so files with a dot in front, as partial files
        // have, are added here. Hidden folders are not looked for.
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*"))
            present.add (f.getFileName());
        present.sort (false);
        auto expected = names;
        expected.sort (false);
        EXPECT_EQ (present, expected);
    }

    juce::File folder;
};
