// halvern-render run as a process: its output against the same bundle in
// this process, latency, refusals, presets, summary and help.

#include "RenderToolFixture.h"

#include "engine/ParameterTable.h"

namespace
{
// The tool writes 32-bit float samples, so nothing is rounded on the way to the file and the two
// renders can be compared for exact equality instead of within a tolerance.
TEST_F (RenderTool, FileEqualsAnInProcessRenderOfTheSameBundle)
{
    for (int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels == 1 ? "mono" : "stereo");
        // The channel count is part of both file names, so the stereo pass does not meet the mono
        // pass's files, which would be refused as existing output.
        const auto in = writeInput ("in" + juce::String (channels) + ".wav", channels, 3.0);
        const auto out = file ("out" + juce::String (channels) + ".wav");
        // The settings go in through several spellings on purpose: a parameter name, an ID in
        // lower case (drive_id), a choice by its text, and a number with its unit (95 hz). The
        // in-process render below gets the plain forms, so equal samples also show that each
        // spelling reached the right parameter with the right value.
        const auto r =
            run ({ in.getFullPathName(), out.getFullPathName(), "--bits", "32f", "--quiet", "--set", "Mix=45", "--set",
                   "drive_id=70", "--set", "Style=48db", "--set", "Link=on", "--set", "Frequency=95 hz" });
        ASSERT_EQ (r.exitCode, 0) << r.output;

        const auto rendered = read (out);
        // Reads the input back from its file rather than using the generated signal, so both
        // renders start from the same stored samples.
        const auto expected = renderInProcess (
            read (in),
            { { "Mix", "45" }, { "Drive", "70" }, { "Style", "48db" }, { "Link", "on" }, { "Frequency", "95" } });
        ASSERT_EQ (rendered.getNumChannels(), channels);
        // The sizes have to match before the loop below indexes both buffers with the same i.
        ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());
        // ASSERT_EQ leaves the test at the first sample that differs, so a wrong render gives one
        // message with its position and not one for each sample.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < rendered.getNumSamples(); ++i)
                ASSERT_EQ (rendered.getSample (c, i), expected.getSample (c, i)) << "channel " << c << " sample " << i;
    }
}

// Renders one input twice with the same settings, with and without compensation. With Mix=0 both
// outputs should be the input times the output gain, so a shift in time is the only difference
// left to measure: none in the first, 2205 samples in the second.
TEST_F (RenderTool, LatencyIsCompensated)
{
    const auto in = writeInput ("in.wav", 2, 12.0);
    const auto out = file ("out.wav"), raw = file ("raw.wav");
    // Position active=on is what brings in latency here; SummaryAndHelp renders without it and
    // expects 0 samples. Both runs share this list, so they cannot drift apart in anything but the
    // compensation option.
    const juce::StringArray settings{ "--bits", "32f",   "--quiet", "--set",         "Position active=on",
                                      "--set",  "Mix=0", "--set",   "Output gain=-6" };

    auto args = juce::StringArray{ in.getFullPathName(), out.getFullPathName() };
    args.addArray (settings);
    ASSERT_EQ (run (args).exitCode, 0);
    args = { in.getFullPathName(), raw.getFullPathName(), "--no-latency-compensation" };
    args.addArray (settings);
    ASSERT_EQ (run (args).exitCode, 0);

    const auto input = read (in), compensated = read (out), delayed = read (raw);
    ASSERT_EQ (compensated.getNumSamples(), input.getNumSamples()) << "same length as the input";
    // The uncompensated file has the input's length too: it starts 2205 samples late and loses as
    // many at its end, rather than growing.
    ASSERT_EQ (delayed.getNumSamples(), input.getNumSamples());

    // Once the delay times have settled (they glide in over a few seconds),
    // the compensated output is the input times the output gain, in time.
    const float gain = (float) std::pow (10.0, -6.0 / 20.0);
    // The input lasts 12 s and the comparison starts at 8 s, so about 4 s are checked, after the
    // glide. At 44100 Hz the first i is 352800, which keeps i - 2205 well inside the buffer. A
    // step of 3 cuts the number of checks and still visits all parts of the signal.
    for (int c = 0; c < 2; ++c)
        for (int i = 8 * (int) sampleRate; i < input.getNumSamples(); i += 3)
        {
            // The gain for -6 dB is 10^(-6/20), about 0.501. The tolerance allows for float
            // rounding in the processing, which the exact comparison of the first test does not
            // need because both of its sides run the same code.
            ASSERT_NEAR (compensated.getSample (c, i), input.getSample (c, i) * gain, 2e-5) << c << " " << i;
            ASSERT_NEAR (delayed.getSample (c, i), input.getSample (c, i - 2205) * gain, 2e-5) << c << " " << i;
        }
}

// Each case must end with exit code 2, a one-line message that names the problem, and a folder
// that holds just the files made here.
TEST_F (RenderTool, BadInputIsRefusedAndNothingIsWritten)
{
    const auto stereo = writeInput ("in.wav", 2, 0.2);
    writeInput ("taken.wav", 1, 0.1);
    // The extension is a supported one and the text starts like a WAV, so this gets past the
    // format check and fails on reading. notes.txt is turned down earlier, by its extension, with
    // a different message.
    file ("noise.wav").replaceWithText ("RIFF but not really a wave file");
    file ("notes.txt").replaceWithText ("hello");
    file ("bad.preset").replaceWithText ("not a preset");
    {
        // The braces end the writer's life before the tool runs: its destructor completes the WAV
        // header and closes the file. Without them the tool could find an unfinished file and
        // report that instead of the 3 channels.
        juce::AudioBuffer<float> b (3, 100);
        // A new AudioBuffer holds undefined samples until it is cleared.
        b.clear();
        juce::WavAudioFormat wav;
        // release() hands the stream over to the writer, which deletes it along with itself.
        std::unique_ptr<juce::AudioFormatWriter> w (
            wav.createWriterFor (file ("three.wav").createOutputStream().release(), sampleRate, 3, 16, {}, 0));
        w->writeFromAudioSampleBuffer (b, 0, 100);
    }
    // Everything created above must be in this list, because the folder is compared with it after
    // each case. A new input file for a case needs an entry here as well.
    const juce::StringArray existing{ "in.wav", "taken.wav", "noise.wav", "notes.txt", "bad.preset", "three.wav" };

    struct Case
    {
        const char* what;
        juce::StringArray args;
        const char* message;
        // False for the case that passes a --plugin of its own; the rows that leave it out get
        // true.
        bool withPlugin = true;
    };

    const auto in = stereo.getFullPathName(), out = file ("out.wav").getFullPathName();
    // A row should have one thing wrong, so that its message cannot come from another check.
    // "output is the input" adds --force for that reason: otherwise the refusal of an existing
    // output could answer first. The large numbers are chosen to wrap into valid ones: 4294967808
    // becomes 512 and 4294967297 becomes 1 in 32 bits, and 18446744073709551617, which is 2^64 +
    // 1, becomes 1 in 64 bits.
    const Case cases[] = {
        { "missing input", { file ("missing.wav").getFullPathName(), out }, "does not exist" },
        { "unreadable input", { file ("noise.wav").getFullPathName(), out }, "cannot be read" },
        { "unsupported input format", { file ("notes.txt").getFullPathName(), out }, "unsupported format" },
        { "unsupported output format", { in, file ("out.mp3").getFullPathName() }, "unsupported format" },
        { "three channels", { file ("three.wav").getFullPathName(), out }, "3 channels" },
        { "unknown parameter", { in, out, "--set", "Warmth=3" }, "unknown parameter \"Warmth\"" },
        { "not a number", { in, out, "--set", "Mix=lots" }, "not a number for Mix" },
        // A value is a plain decimal number, as in a saved state.
        { "a hexadecimal number", { in, out, "--set", "Mix=0x10" }, "not a number for Mix" },
        { "infinity", { in, out, "--set", "Mix=inf" }, "not a number for Mix" },
        { "unknown value text", { in, out, "--set", "Style=96db" }, "not a value of Style" },
        { "outside the range", { in, out, "--set", "Frequency=500" }, "outside its range 20 .. 320" },
        { "output is the input", { in, in, "--force" }, "the output file is the input file" },
        { "existing output", { in, file ("taken.wav").getFullPathName() }, "exists (use --force" },
        { "missing plug-in",
          { in, out, "--plugin", file ("Nothing.vst3").getFullPathName() },
          "cannot load the plug-in",
          false },
        { "bad preset", { in, out, "--preset", file ("bad.preset").getFullPathName() }, "is not a Halvern preset" },
        { "missing preset", { in, out, "--preset", file ("none.preset").getFullPathName() }, "cannot be read" },
        { "bad set syntax", { in, out, "--set", "Mix" }, "NAME=VALUE" },
        { "bad block size", { in, out, "--block", "0" }, "--block" },
        // Numbers beyond an int's range must not wrap into a valid one.
        { "block size 2^32 + 512", { in, out, "--block", "4294967808" }, "--block takes a whole number from 1" },
        { "jobs 2^32 + 1",
          { "--out-dir", folder.getFullPathName(), in, "--jobs", "4294967297" },
          "--jobs takes a whole number from 1" },
        { "jobs of twenty digits",
          { "--out-dir", folder.getFullPathName(), in, "--jobs", "18446744073709551617" },
          "--jobs takes a whole number from 1" },
        { "32-bit float FLAC",
          { in, file ("out.flac").getFullPathName(), "--bits", "32f" },
          "FLAC has no 32-bit float" },
        { "unknown option", { in, out, "--louder" }, "unknown option --louder" },
        { "one file only", { in }, "no output file" },
    };

    // EXPECT rather than ASSERT lets the remaining cases run after a failure. They share one
    // folder, so a file left by one case also shows up in the cases after it; look at the first
    // failure.
    for (const auto& c : cases)
    {
        const auto r = run (c.args, c.withPlugin);
        EXPECT_EQ (r.exitCode, 2) << c.what << ": " << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << c.what << ": " << r.output;
        // trim() drops the newline that ends the message, so any newline still found means a
        // second line. Empty output would pass here but fails the check above.
        EXPECT_EQ (r.output.trim().indexOfChar ('\n'), -1) << c.what << ": one line";
        expectOnly (existing);
    }
}

TEST_F (RenderTool, ListsTheParameters)
{
    const auto r = run ({ "--list-params" });
    ASSERT_EQ (r.exitCode, 0) << r.output;

    // One line per parameter of the table, in its order (the host's index,
    // ID, name and unit), then the host's bypass.
    const auto lines = juce::StringArray::fromLines (r.output);
    // Finds a line by its leading index. The two spaces after the number keep index 1 from
    // matching the line of index 10, and trimStart() allows for numbers padded on the left.
    const auto lineOf = [&lines] (int index)
    {
        for (const auto& line : lines)
            if (line.trimStart().startsWith (juce::String (index) + "  "))
                return line;
        // An index that is not listed gives an empty string, so the checks on it fail with their
        // message. The type has to be juce::String, as in the return above, for the lambda's
        // return type to be deduced.
        return juce::String();
    };
    for (int i = 0; i < ParameterTable::count; ++i)
    {
        const auto& p = ParameterTable::parameters[i];
        const auto line = lineOf (i);
        // The spaces around the ID and the quotes around name and unit force whole matches, so an
        // ID that is merely the end of a longer one is not accepted. A parameter without a unit
        // must still show an empty pair of quotes.
        EXPECT_TRUE (line.contains (juce::String (" ") + p.id + " ") &&
                     line.contains (juce::String ("\"") + p.name + "\"") &&
                     line.contains (juce::String ("unit \"") + p.label + "\""))
            << "no line \"" << i << "  " << p.id << "  \"" << p.name << "\"  unit \"" << p.label << "\" ...\"\n"
            << r.output;
    }
    // The table's parameters take the indices 0 to count - 1, so the bypass has index count.
    EXPECT_TRUE (lineOf (ParameterTable::count).contains ("\"Bypass\"")) << "the bypass last\n" << r.output;

    // The value texts, as a user reads them.
    for (const char* expected : { "INPUT_ID",
                                  "\"Input gain\"",
                                  "OUTPUT_ID",
                                  "BOOST_ID",
                                  "\"Mix\"",
                                  "FREQUENCY_ID",
                                  "range 20 .. 320",
                                  "DRIVE_ID",
                                  "TONE_ID",
                                  "POSITION_ID",
                                  "POSITION_ACTIVE_ID",
                                  "range off .. on",
                                  "STYLE_ID",
                                  "range 6db .. 48db",
                                  "default 12db",
                                  "LINK_ID",
                                  "SOLO_ID",
                                  "\"Bypass\"",
                                  " db",
                                  " hz",
                                  " ms",
                                  " %" })
        EXPECT_TRUE (r.output.contains (expected)) << expected << "\n" << r.output;
}

// Three renders of one input: a with settings from --set, which it also saves, b with the saved
// preset alone, and c with the defaults.
TEST_F (RenderTool, SavedPresetReproducesTheRender)
{
    const auto in = writeInput ("in.wav", 2, 1.0);
    const auto preset = file ("warm.halvern");
    ASSERT_EQ (run ({ in.getFullPathName(), file ("a.wav").getFullPathName(), "--quiet", "--set", "Mix=60", "--set",
                      "Tone=80", "--set", "Solo=on", "--save-preset", preset.getFullPathName() })
                   .exitCode,
               0);
    // No --set here: whatever sets this render apart from the defaults has to come from the preset
    // file.
    ASSERT_EQ (run ({ in.getFullPathName(), file ("b.wav").getFullPathName(), "--quiet", "--preset",
                      preset.getFullPathName() })
                   .exitCode,
               0);
    ASSERT_EQ (run ({ in.getFullPathName(), file ("c.wav").getFullPathName(), "--quiet" }).exitCode, 0);

    juce::MemoryBlock a, b, c;
    file ("a.wav").loadFileAsData (a);
    file ("b.wav").loadFileAsData (b);
    file ("c.wav").loadFileAsData (c);
    // Compares whole files, headers included. Equality alone would also hold if both the settings
    // and the preset were ignored, which is why a must differ from c as well.
    EXPECT_EQ (a, b);
    EXPECT_NE (a, c) << "the preset does change the sound";
}

TEST_F (RenderTool, SummaryAndHelp)
{
    const auto in = writeInput ("in.wav", 1, 0.5);
    // Runs without --quiet, since the summary is what is being checked.
    const auto r = run ({ in.getFullPathName(), file ("out.flac").getFullPathName(), "--set", "Mix=30" });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    for (const char* expected :
         { "input    peak", "output   peak", "dBFS", "latency  0 samples compensated", "x real time" })
        EXPECT_TRUE (r.output.contains (expected)) << expected << "\n" << r.output;
    // Half a second at 44100 Hz is 22050 samples, so the FLAC is read back at full length.
    EXPECT_EQ (read (file ("out.flac")).getNumSamples(), (int) (0.5 * sampleRate));

    // Help has to work without a plug-in, so none is passed.
    const auto help = run ({ "--help" }, false);
    EXPECT_EQ (help.exitCode, 0);
    // "clipped and\ncounted" includes the line break of the help text, so wrapping that paragraph
    // differently makes this fail.
    for (const char* option :
         { "--set", "--plugin", "--preset", "--save-preset", "--block", "--no-latency-compensation", "--bits",
           "--force", "--quiet", "--list-params", "--out-dir", "--jobs", "--format", "example", "clipped and\ncounted",
           "the exit code stays 0" })
        EXPECT_TRUE (help.output.contains (option)) << option;
}

// Writes float samples as a 32-bit float WAV.
juce::File writeFloatWav (const juce::File& f, const juce::AudioBuffer<float>& b)
{
    // Float is needed because integer samples cannot hold NaN or infinity. The file should be a
    // new one, since JUCE opens an existing file for writing at its end.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> w (
        wav.createWriterFor (f.createOutputStream().release(), sampleRate, (unsigned) b.getNumChannels(), 32, {}, 0));
    if (w != nullptr)
        w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    // The writer is destroyed as the function returns, so the caller gets a file that is complete
    // and closed.
    return f;
}

TEST_F (RenderTool, ClippingAndNonFiniteInputAreReportedAsWarnings)
{
    // All but the two samples where the sines are exactly zero (the first of
    // each channel) clip at +96 dB: the settings are in force from sample 0.
    const auto loud = writeInput ("loud.wav", 2, 1.0, 16);
    auto odd = testSignal (1, 1.0);
    // Three single samples in an otherwise ordinary signal, which gives the 3 of 44100 in the
    // warning expected below.
    odd.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    odd.setSample (0, 200, std::numeric_limits<float>::infinity());
    odd.setSample (0, 300, -std::numeric_limits<float>::infinity());
    const auto withNaN = writeFloatWav (file ("nan.wav"), odd);
    const juce::StringArray louder{ "--set", "Input gain=48", "--set", "Mix=100",
                                    "--set", "Drive=100",     "--set", "Output gain=48" };

    struct Case
    {
        const char* what;
        juce::StringArray args;
        const char* expected; // in the summary, or on stderr with --quiet
    };
    auto clipping = juce::StringArray{ loud.getFullPathName(), file ("out.wav").getFullPathName() };
    clipping.addArray (louder);
    // A copy taken after the settings were added, so it differs from the first case in --quiet
    // alone.
    auto clippingQuiet = clipping;
    clippingQuiet.add ("--quiet");
    auto clippingBatch = juce::StringArray{ "--out-dir", file ("batch").getFullPathName(), loud.getFullPathName() };
    clippingBatch.addArray (louder);
    // The expected texts include the surrounding layout, because the same warning appears in three
    // forms: a line of its own in the summary, a message prefixed with the program's name under
    // --quiet, and a suffix after "; " on a file's line in a batch.
    const Case cases[] = {
        { "16-bit output, summary", clipping, "\n  warning  88198 of 88200 output samples clipped" },
        { "16-bit output, --quiet", clippingQuiet, "halvern-render: warning: " },
        { "batch line", clippingBatch, "; warning: 88198 of 88200 output samples clipped" },
        { "NaN and infinities in the input",
          { withNaN.getFullPathName(), file ("out.wav").getFullPathName() },
          "  warning  3 of 44100 input samples are not finite" },
        { "NaN and infinities, --quiet",
          { withNaN.getFullPathName(), file ("out.wav").getFullPathName(), "--quiet" },
          "warning: " },
    };
    ASSERT_TRUE (file ("batch").createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The cases write to the same names and do not pass --force, so an output left by the
        // previous case would be refused with exit code 2. In a batch the output takes the input's
        // name, hence loud.wav.
        file ("out.wav").deleteFile();
        file ("batch").getChildFile ("loud.wav").deleteFile();
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, 0) << "clipping is a warning, not a failure\n" << r.output;
        EXPECT_TRUE (r.output.contains (c.expected)) << r.output;
    }

    // The input's levels are those of its finite samples: the signal's own,
    // not -inf or +inf.
    const auto r = run ({ withNaN.getFullPathName(), file ("out.wav").getFullPathName(), "--force" });
    // The minus sign shows a peak below full scale. The two checks after it search the whole text,
    // so they cover the output's levels as well as the input's.
    EXPECT_TRUE (r.output.contains ("input    peak -")) << r.output;
    EXPECT_FALSE (r.output.contains ("RMS -inf")) << r.output;
    EXPECT_FALSE (r.output.contains ("peak inf")) << r.output;

    // Nothing clipped, nothing said.
    const auto quiet = run ({ loud.getFullPathName(), file ("clean.wav").getFullPathName(), "--quiet" });
    EXPECT_EQ (quiet.exitCode, 0);
    EXPECT_EQ (quiet.output, juce::String());
}
// The command line as --help and --list-params describe it: a switch takes
// 0 or 1 (as presets.json gives them), the host's bypass is set by the ID
// the list shows, "--" ends the options, a number between the plug-in's
// steps is refused rather than rounded without a word, and the list shows
// those steps and the values --preset and --set give.
TEST_F (RenderTool, SetAndListParamsTakeWhatTheyShow)
{
    // 16 bits, so that a bypassed 16-bit render can match this file byte for byte.
    const auto in = writeInput ("in.wav", 2, 0.5, 16);
    // Renders with Mix=60 as a common base, so that there is processing for Link to change and for
    // the bypass to remove. Each call needs a new output name, as --force is not passed.
    const auto render = [&] (const juce::String& out, const juce::StringArray& settings)
    {
        auto args =
            juce::StringArray{ in.getFullPathName(), file (out).getFullPathName(), "--quiet", "--set", "Mix=60" };
        args.addArray (settings);
        return run (args);
    };

    // Link by its place among its texts, as by its text.
    ASSERT_EQ (render ("on.wav", { "--set", "Link=on" }).exitCode, 0);
    const auto byNumber = render ("one.wav", { "--set", "LINK_ID=1" });
    EXPECT_EQ (byNumber.exitCode, 0) << byNumber.output;
    EXPECT_TRUE (bytesOf (file ("on.wav")) == bytesOf (file ("one.wav")));
    ASSERT_EQ (render ("off.wav", {}).exitCode, 0);
    // Shows that the equality above means something: if Link had no effect on this signal, on.wav
    // and one.wav would match even with LINK_ID=1 ignored.
    EXPECT_FALSE (bytesOf (file ("on.wav")) == bytesOf (file ("off.wav"))) << "Link changes this render";

    // The bypass by the ID --list-params gives it: the input comes out.
    const auto list = run ({ "--list-params" });
    ASSERT_EQ (list.exitCode, 0) << list.output;
    // One line comes before the parameters, so index i is on line i + 1 and the bypass, index
    // count, on line count + 1. An index past the end of a StringArray gives an empty string, so a
    // list that is too short fails the assertion below instead of crashing.
    const auto bypassLine = juce::StringArray::fromLines (list.output)[ParameterTable::count + 1];
    // Keeps the "#" and stops before the next space: a line with #12 followed by a space gives
    // "#12". Without a "#" the result is empty, and a lone "#" is caught by the length check.
    const auto bypassId = bypassLine.fromFirstOccurrenceOf ("#", true, false).upToFirstOccurrenceOf (" ", false, false);
    ASSERT_TRUE (bypassLine.contains ("\"Bypass\"") && bypassId.length() > 1) << list.output;
    const auto bypassed = render ("bypassed.wav", { "--set", bypassId + "=1" });
    EXPECT_EQ (bypassed.exitCode, 0) << bypassed.output;
    EXPECT_TRUE (bytesOf (file ("bypassed.wav")) == bytesOf (in)) << "a bypassed 16-bit render is the input";

    // "--" ends the options: files whose names start with "--".
    ASSERT_TRUE (in.copyFileTo (file ("--odd.wav")));
    // A full path starts with "/" and would never look like an option, so the shell first changes
    // into the folder and the names are given relative to it. The arguments after the script
    // become $0 (folder), $1 (tool) and $2 (plug-in), quoted so that spaces in paths survive. exec
    // replaces the shell with the tool, whose exit code is then the one returned.
    const auto ended =
        runProcess ({ "/bin/sh", "-c", "cd \"$0\" && exec \"$1\" --quiet --plugin \"$2\" -- --odd.wav --out.wav",
                      folder.getFullPathName(), HALVERN_RENDER_TOOL, HALVERN_BUILD_BUNDLE },
                    60000);
    EXPECT_EQ (ended.exitCode, 0) << ended.output;
    EXPECT_EQ (read (file ("--out.wav")).getNumSamples(), (int) (0.5 * sampleRate));

    // Between two steps: refused, naming both.
    for (const auto& [setting, message] : { std::pair<const char*, const char*>{ "Mix=45.5", "use 45 or 46" },
                                            { "Input gain=0.15", "use 0.1 or 0.2" },
                                            { "Position=2.5", "use 2 or 3" } })
    {
        const auto r = render ("between.wav", { "--set", setting });
        EXPECT_EQ (r.exitCode, 2) << setting << ": " << r.output;
        EXPECT_TRUE (r.output.contains ("between its steps") && r.output.contains (message)) << r.output;
        // The refusal comes before any output is created. This also keeps the name free for the
        // next setting.
        EXPECT_FALSE (file ("between.wav").exists());
    }
    // The counterpart: values on a step are accepted, negative ones too. -47.9 has no exact binary
    // form, so the check for steps has to allow for rounding.
    EXPECT_EQ (render ("on-a-step.wav", { "--set", "Input gain=-47.9", "--set", "Position=-50" }).exitCode, 0);

    // The list: the steps, and the current values after --preset and --set.
    EXPECT_FALSE (list.output.contains ("2147483647")) << list.output;
    EXPECT_TRUE (list.output.contains ("step 1 %") && list.output.contains ("step 0.1 db") &&
                 list.output.contains ("step 1 hz") && list.output.contains ("step 1 ms"))
        << list.output;
    // The preset is given by name here, not as a file. --set names Tone only, so the two checks
    // below tell the sources apart: Boost's 70 comes from the preset and Tone's 33 from --set.
    const auto preset = run ({ "--list-params", "--preset", "phone speaker", "--set", "Tone=33" });
    ASSERT_EQ (preset.exitCode, 0) << preset.output;
    const auto lines = juce::StringArray::fromLines (preset.output);
    EXPECT_TRUE (lines[3].contains ("BOOST_ID") && lines[3].endsWith ("current 70")) << preset.output;
    EXPECT_TRUE (lines[6].contains ("TONE_ID") && lines[6].endsWith ("current 33")) << preset.output;
}
} // namespace
