// halvern-render --out-dir: many inputs at once, each through a fresh
// instance, with the same file-safety rules as one render.

#include "RenderToolFixture.h"
#include "SpawnedProcess.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace
{
// Every test here starts the render tool as a process of its own and judges it from outside: by
// its exit code, by the text it prints and by what lies in the folders afterwards. The fixture
// adds the folders for that to the base's: inputs go into a and b, batch results into out, and
// single holds the same files rendered one at a time for comparison. Tests that loop empty out
// before each pass, since an output left from the pass before would be refused or counted again.
class RenderBatch : public RenderTool
{
protected:
    void SetUp() override
    {
        RenderTool::SetUp();
        // A fatal assertion in SetUp keeps the test body from running, so no test goes on without
        // its folders.
        for (const char* name : { "a", "b", "out", "single" })
            ASSERT_TRUE (file (name).createDirectory());
    }

    // Files in a subfolder, hidden ones included.
    juce::StringArray namesIn (const juce::String& sub) const
    {
        juce::StringArray names;
        // The search does not descend, and without the flag that ignores hidden files it also
        // finds names with a leading dot. A partial output left behind therefore shows in the
        // counts.
        for (const auto& f : file (sub).findChildFiles (juce::File::findFiles, false, "*"))
            names.add (f.getFileName());
        // A folder is listed in no fixed order, while two string arrays are equal only when their
        // order is too. Sorted names can be compared with a literal list.
        names.sort (false);
        return names;
    }

    // A batch of six stereo files of 20 s into out/, on two jobs: long
    // enough to be stopped while it writes.
    juce::StringArray sixLongFilesOnTwoJobs()
    {
        juce::StringArray args{ "--out-dir", file ("out").getFullPathName(), "--jobs", "2", "--block", "16" };
        // Numbered names keep the six outputs apart in the one output folder. Inputs of 16 bits
        // give files that can be checked by their sample count alone.
        for (int i = 0; i < 6; ++i)
            args.add (writeInput ("a/in" + juce::String (i) + ".wav", 2, 20.0, 16).getFullPathName());
        return args;
    }

    // Waits (up to 20 s) until a partial output appears in out/.
    bool waitUntilWriting() const
    {
        // Each pass sleeps 1 ms and also lists the folder, so 20000 passes take 20 s or somewhat
        // more. The pattern needs the leading dot and the partial suffix, so a finished output
        // does not count as writing.
        for (int i = 0; i < 20000; ++i, juce::Thread::sleep (1))
            if (! file ("out").findChildFiles (juce::File::findFiles, false, ".*.partial-*").isEmpty())
                return true;
        return false;
    }

    // Both the batch and the single renders get this same list; a setting given to just one side
    // would make the byte comparison meaningless.
    const juce::StringArray settings{ "--set", "Mix=45", "--set", "Drive=70", "--set", "Position active=on" };
};

// Renders the six inputs in one batch, then each alone with the same settings, and compares whole
// files byte by byte, so headers and sizes have to match as well as samples.
TEST_F (RenderBatch, FilesEqualOneRenderEachWhateverTheNumberOfJobs)
{
    // Mono and stereo, three formats, two rates, different lengths.
    juce::StringArray inputs;
    // The outputs of both folders land in one folder, and with --format flac the extension is
    // replaced too. The stems must therefore differ as well, or the batch would be refused for
    // colliding names.
    inputs.add (writeInput ("a/one.wav", 2, 1.5).getFullPathName());
    inputs.add (writeInput ("a/two.wav", 1, 0.7, 16).getFullPathName());
    inputs.add (writeInput ("a/three.flac", 2, 1.1, 24, 48000.0).getFullPathName());
    inputs.add (writeInput ("a/four.aif", 1, 0.9, 24, 48000.0).getFullPathName());
    inputs.add (writeInput ("b/five.wav", 2, 2.0, 16, 96000.0).getFullPathName());
    inputs.add (writeInput ("b/six.wav", 2, 0.3).getFullPathName());

    // The empty string stands for a run without --format, where each output keeps the extension of
    // its input.
    for (const juce::String format : { "", "flac" })
    {
        SCOPED_TRACE ("--format " + format);
        // Without this the second pass would find 11 files instead of 6: the first leaves six, the
        // second writes six .flac files, and only three.flac is in both.
        file ("out").deleteRecursively();
        file ("out").createDirectory();
        auto args = juce::StringArray{ "--out-dir", file ("out").getFullPathName(), "--jobs", "4", "--force" };
        if (format.isNotEmpty())
            args.addArray ({ "--format", format });
        args.addArray (inputs);
        args.addArray (settings);
        const auto r = run (args);
        ASSERT_EQ (r.exitCode, 0) << r.output;
        EXPECT_TRUE (r.output.contains ("Rendered 6 of 6 files")) << r.output;

        for (const auto& in : inputs)
        {
            // For a/four.aif the name is four.aif in the first pass and four.flac in the second.
            const juce::File input (in);
            const auto name =
                format.isEmpty() ? input.getFileName() : input.getFileNameWithoutExtension() + "." + format;
            SCOPED_TRACE (name);
            // The folder of single renders is not emptied between the passes, so three.flac exists
            // already in the second one. Without --force that render would be refused.
            auto single =
                juce::StringArray{ in, file ("single").getChildFile (name).getFullPathName(), "--quiet", "--force" };
            single.addArray (settings);
            ASSERT_EQ (run (single).exitCode, 0);
            EXPECT_TRUE (bytesOf (file ("out").getChildFile (name)) == bytesOf (file ("single").getChildFile (name)));
            // Exactly one line is asked for, which catches a file reported twice, by two jobs for
            // example, as well as one not reported.
            EXPECT_EQ (
                occurrences (r.output, "Rendered " + in + " -> " + file ("out").getChildFile (name).getFullPathName()),
                1)
                << "one summary line per file\n"
                << r.output;
        }
        // Hidden files count here, so a leftover partial file would make it seven.
        EXPECT_EQ (namesIn ("out").size(), 6);
    }
}

TEST_F (RenderBatch, NamesWithNewlinesAndBackslashesAreCountedAndShownOnOneLineEach)
{
    // A newline in a name is shown as \x0A, so that each file's summary is
    // one line, and a backslash as \\, so that it is told apart from the
    // escapes of bytes that are not UTF-8: in a batch on threads, in one
    // split into processes (which report each file by its name, one line
    // each), and in a single render.
    juce::StringArray inputs;
    for (const char* name : { "a/line\nbreak.wav", "a/back\\slash.wav", "a/not\\na break.wav" })
        inputs.add (writeInput (name, 1, 0.2, 16).getFullPathName());
    const auto shown = [] (const juce::String& name) { return name.replace ("\\", "\\\\").replace ("\n", "\\x0A"); };

    for (const char* jobs : { "3", "1" })
    {
        SCOPED_TRACE (juce::String ("--jobs ") + jobs);
        file ("out").deleteRecursively();
        file ("out").createDirectory();
        juce::StringArray args{ "--out-dir", file ("out").getFullPathName(), "--jobs", jobs };
        args.addArray (inputs);
        const auto r = run (args);
        EXPECT_EQ (r.exitCode, 0) << r.output;
        EXPECT_TRUE (r.output.contains ("Rendered 3 of 3 files into")) << r.output;
        EXPECT_FALSE (r.output.contains ("line\nbreak")) << r.output;
        for (const auto& in : inputs)
        {
            const auto out = file ("out").getChildFile (juce::File (in).getFileName());
            EXPECT_EQ (occurrences (r.output, "Rendered " + shown (in) + " -> " + shown (out.getFullPathName())), 1)
                << r.output;
            EXPECT_EQ (read (out).getNumSamples(), (int) (0.2 * sampleRate)) << out.getFullPathName();
        }
        EXPECT_EQ (namesIn ("out").size(), 3);
    }

    const auto single = run ({ inputs[0], file ("single/line\nout.wav").getFullPathName() });
    EXPECT_EQ (single.exitCode, 0) << single.output;
    EXPECT_TRUE (single.output.startsWith ("Rendered line\\x0Abreak.wav -> " +
                                           shown (file ("single/line\nout.wav").getFullPathName()) + "\n"))
        << single.output;
}

TEST_F (RenderBatch, AProgramStartedFromThePathFindsItselfAndItsBundle)
{
    // As a user runs an installed program: by its bare name from PATH, in a
    // folder of their files. The split batch's processes and the bundle
    // lookup both need the program's own path, which argv[0] does not give.
    for (const auto& input : { "a/x.wav", "a/y.wav" })
        writeInput (input, 2, 0.3, 16);
    const auto toolFolder = juce::File (HALVERN_RENDER_TOOL).getParentDirectory().getFullPathName();
    const struct
    {
        const char* what;
        juce::String extra;
    } cases[] = { { "a split batch given --plugin", juce::String ("--plugin '") + HALVERN_BUILD_BUNDLE + "'" },
                  { "a split batch finding the build's bundle itself", "" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file ("out").deleteRecursively();
        file ("out").createDirectory();
        const auto script = "cd '" + folder.getFullPathName() + "' && HOME='" + folder.getFullPathName() + "' PATH='" +
                            toolFolder + "':\"$PATH\" exec halvern-render --out-dir out --jobs 2 " +
                            "--set Mix=45 a/x.wav a/y.wav " + c.extra;
        const auto r = runProcess ({ "/bin/sh", "-c", script }, 60000);
        EXPECT_EQ (r.exitCode, 0) << r.output;
        EXPECT_TRUE (r.output.contains ("Rendered 2 of 2 files")) << r.output;
        EXPECT_EQ (namesIn ("out"), juce::StringArray ({ "x.wav", "y.wav" }));
    }
}

TEST_F (RenderBatch, OneThreadRendersEveryFileAsItsOwnRenderDoes)
{
    // One thread renders these in turn: each file after one that differs in
    // rate (and so latency), channels or format, or that ended loud (the
    // drive follower's state) where this one starts silent (the sign of its
    // zeros, kept in float output). Nothing of one file may reach the next.
    struct Input
    {
        const char* name;
        int channels;
        double seconds;
        int bits;
        double rate;
        bool silentStart;
    };
    // The order is part of the test. quiet.wav follows loud.wav with the same rate, channels and
    // bits, so state carried over would show in its silent first half. mono48.flac then changes
    // rate, channels and format at once, and again.wav starts silent after a file of another rate.
    const Input table[] = {
        { "a/loud.wav", 2, 1.0, 32, 44100.0, false },    { "a/quiet.wav", 2, 0.6, 32, 44100.0, true },
        { "a/mono48.flac", 1, 0.8, 24, 48000.0, false }, { "a/stereo96.wav", 2, 0.5, 16, 96000.0, false },
        { "a/low.aif", 1, 0.9, 16, 22050.0, true },      { "a/again.wav", 2, 0.7, 32, 44100.0, true },
        { "a/last.flac", 2, 0.4, 16, 44100.0, false },
    };
    juce::StringArray inputs;
    for (const auto& in : table)
    {
        auto b = testSignal (in.channels, in.seconds, in.rate);
        // Clears the first half in all channels: of the 0.6 s of quiet.wav, the first 0.3 s are
        // silent and the signal sets in after that.
        if (in.silentStart)
            b.clear (0, b.getNumSamples() / 2);
        inputs.add (writeBuffer (in.name, b, in.bits, in.rate).getFullPathName());
    }

    // Each set goes unchanged to the batch and to the single renders, the block size included.
    // Together with the two formats below this gives four passes over the seven files.
    const juce::StringArray presetAndSettings[] = {
        { "--set", "Drive=100", "--set", "Mix=60", "--set", "Position active=on", "--set", "Position=-30" },
        { "--preset", "Phone Speaker", "--set", "Tone=80", "--block", "100" },
    };
    for (const auto& options : presetAndSettings)
        for (const juce::String format : { "", "wav" })
        {
            SCOPED_TRACE (options.joinIntoString (" ") + (format.isEmpty() ? "" : ", --format wav --bits 32f"));
            // Neither side is run with --force here, so outputs left from the pass before would be
            // refused in both folders.
            for (const char* sub : { "out", "single" })
            {
                file (sub).deleteRecursively();
                file (sub).createDirectory();
            }
            auto args = juce::StringArray{ "--out-dir", file ("out").getFullPathName(), "--jobs", "1" };
            // Integer samples have no negative zero, so a zero of the wrong sign would vanish in
            // them. Writing every file as 32-bit float makes such a difference visible for the
            // FLAC and AIFF inputs too.
            if (format.isNotEmpty())
                args.addArray ({ "--format", format, "--bits", "32f" });
            args.addArray (inputs);
            args.addArray (options);
            const auto r = run (args);
            ASSERT_EQ (r.exitCode, 0) << r.output;

            for (const auto& in : inputs)
            {
                const juce::File input (in);
                const auto name =
                    format.isEmpty() ? input.getFileName() : input.getFileNameWithoutExtension() + "." + format;
                SCOPED_TRACE (name);
                auto single = juce::StringArray{ in, file ("single").getChildFile (name).getFullPathName(), "--quiet" };
                // The single render is given its full output name, which ends in .wav in this
                // pass, so only the bit depth has to be added to match the batch.
                if (format.isNotEmpty())
                    single.addArray ({ "--bits", "32f" });
                single.addArray (options);
                const auto one = run (single);
                ASSERT_EQ (one.exitCode, 0) << one.output;
                const auto batched = bytesOf (file ("out").getChildFile (name));
                // Two empty blocks would be equal as well. The lower limit makes sure that there
                // is something to compare.
                EXPECT_GT (batched.getSize(), 1000u);
                EXPECT_TRUE (batched == bytesOf (file ("single").getChildFile (name)))
                    << "the batch's file differs from the file rendered alone";
            }
        }
}

TEST_F (RenderBatch, ABadInputIsRefusedWithItsReasonWhileTheOthersRender)
{
    const auto good1 = writeInput ("a/good1.wav", 2, 0.5).getFullPathName();
    const auto good2 = writeInput ("a/good2.flac", 1, 0.5, 16).getFullPathName();
    // Writing back only the first half of the bytes leaves the header as it was, so it still
    // announces the full length while half of the data is gone.
    const auto cut = bytesOf (writeInput ("a/cut.wav", 2, 0.5, 16));
    file ("a/cut.wav").replaceWithData (cut.getData(), cut.getSize() / 2);
    file ("a/notes.txt").replaceWithText ("hello");
    writeInput ("out/taken.wav", 1, 0.1);
    const auto taken = writeInput ("b/taken.wav", 1, 0.1).getFullPathName();

    auto args = juce::StringArray{ "--out-dir",
                                   file ("out").getFullPathName(),
                                   "--jobs",
                                   "3",
                                   good1,
                                   file ("a/cut.wav").getFullPathName(),
                                   file ("a/missing.wav").getFullPathName(),
                                   file ("a/notes.txt").getFullPathName(),
                                   good2,
                                   taken };
    const auto r = run (args);
    EXPECT_EQ (r.exitCode, 2) << r.output;

    // Each text joins the file's name to the start of its reason, so a right message given for the
    // wrong file does not match.
    const char* reasons[] = { "cut.wav: input cut.wav is damaged: its header claims", "missing.wav: input file",
                              "notes.txt: input notes.txt: unsupported format", "taken.wav: output file" };
    // The count is of lines, not of matches: each reason has to stand on exactly one line of the
    // output.
    juce::StringArray lines;
    lines.addLines (r.output);
    for (const char* reason : reasons)
    {
        const auto found =
            std::count_if (lines.begin(), lines.end(), [&] (const auto& l) { return l.contains (reason); });
        EXPECT_EQ (found, 1) << reason << "\n" << r.output;
    }
    EXPECT_TRUE (r.output.contains ("Rendered 2 of 6 files")) << r.output;
    // Two files were rendered and taken.wav was there before the run. The three refused inputs
    // without an output of their own leave no trace, hidden or not.
    EXPECT_EQ (namesIn ("out"), juce::StringArray ({ "good1.wav", "good2.flac", "taken.wav" }));
    EXPECT_EQ (read (file ("out/good1.wav")).getNumSamples(), (int) (0.5 * sampleRate));
    EXPECT_EQ (read (file ("out/taken.wav")).getNumSamples(), (int) (0.1 * sampleRate)) << "not overwritten";
}

TEST_F (RenderBatch, CollidingNamesAndInputsAsOutputsAreRefusedBeforeAnythingRenders)
{
    const auto a = writeInput ("a/x.wav", 2, 0.3).getFullPathName();
    const auto b = writeInput ("b/x.wav", 2, 0.3).getFullPathName();
    // With --format wav this file would become x.wav and collide with a/x.wav; under its own
    // extension it would not.
    const auto c = writeInput ("b/x.flac", 2, 0.3, 16).getFullPathName();
    const auto y = writeInput ("a/y.wav", 2, 0.3).getFullPathName();
    const auto out = file ("out").getFullPathName();

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    // The file y is valid in every case and comes before the colliding inputs, so a tool that
    // rendered while it was still checking would leave y.wav behind. An input given twice counts
    // as a collision too, and the last case names an input and an output without --out-dir.
    const Case cases[] = {
        { { "--out-dir", out, y, a, b }, "would both render to" },
        { { "--out-dir", out, y, a, c, "--format", "wav" }, "would both render to" },
        { { "--out-dir", out, y, a, a }, "would both render to" },
        { { "--out-dir", file ("none").getFullPathName(), y }, "does not exist" },
        { { "--out-dir", out, "--jobs", "0", y }, "--jobs takes" },
        { { "--out-dir", out, "--format", "mp3", y }, "--format takes" },
        { { y, file ("out/y.wav").getFullPathName(), "--jobs", "2" }, "applies with --out-dir" },
    };
    for (const auto& refused : cases)
    {
        const auto r = run (refused.args);
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains (refused.message)) << refused.args.joinIntoString (" ") << "\n" << r.output;
        EXPECT_FALSE (r.output.contains ("Rendered")) << r.output;
        EXPECT_TRUE (namesIn ("out").isEmpty()) << namesIn ("out").joinIntoString (" ");
    }

    // Rendering into the inputs' own folder would overwrite them: each is
    // refused, even with --force, and nothing changes.
    const auto before = bytesOf (juce::File (a));
    const auto r = run ({ "--out-dir", file ("a").getFullPathName(), "--force", a, y });
    EXPECT_EQ (r.exitCode, 2) << r.output;
    // Two refusals, one for each input: the check does not stop at the first file it refuses.
    EXPECT_EQ (occurrences (r.output, "the output file is the input file"), 2) << r.output;
    EXPECT_TRUE (bytesOf (juce::File (a)) == before);
    EXPECT_EQ (namesIn ("a"), juce::StringArray ({ "x.wav", "y.wav" }));
}

// The stat calls of a run, as strace counts them (-1 when strace is missing).
juce::int64 statCallsOf (const juce::StringArray& args, const juce::File& log)
{
    // With -f the processes and threads the tool starts are counted too, and -c writes a summary
    // table to the log in place of one line per call. Four calls are listed because the C library
    // may use any of them for the same request.
    auto traced = juce::StringArray{
        "strace", "-f", "-qq", "-c", "-o", log.getFullPathName(), "-e", "trace=stat,lstat,newfstatat,statx"
    };
    traced.addArray (args);
    if (runProcess (traced, 600000).exitCode == 127 || ! log.existsAsFile())
        return -1;
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    lines.removeEmptyStrings();
    // The last line: "100.00  seconds  usecs/call  calls  errors  total".
    juce::StringArray total;
    // Runs of spaces leave empty tokens, which are removed. A line such as "100.00 0.0123 3 4000
    // 12 total" gives 4000 at index 3. With no errors that column is blank and five tokens remain,
    // but the calls keep their index.
    total.addTokens (lines[lines.size() - 1], " ", "");
    total.removeEmptyStrings();
    return total.size() >= 5 && total[total.size() - 1] == "total" ? total[3].getLargeIntValue() : -1;
}

TEST_F (RenderBatch, PlanningChecksEachPathAgainstASetOfTheInputs)
{
    // 1000 inputs whose outputs exist already: every one refused at planning,
    // nothing rendered. One of the outputs is a second link to another input.
    constexpr int inputs = 1000;
    juce::StringArray args{ "--out-dir", file ("out").getFullPathName(), "--quiet" };
    const auto one = writeInput ("a/in.wav", 1, 0.001, 16);
    for (int i = 0; i < inputs; ++i)
    {
        const auto name = "in" + juce::String (i).paddedLeft ('0', 4) + ".wav";
        ASSERT_TRUE (one.copyFileTo (file ("a").getChildFile (name)));
        args.add (file ("a").getChildFile (name).getFullPathName());
        if (i != 500)
            file ("out").getChildFile (name).create();
    }
    ASSERT_EQ (::link (file ("a/in0100.wav").getFullPathName().toRawUTF8(),
                       file ("out/in0500.wav").getFullPathName().toRawUTF8()),
               0);

    const auto r = run (args);
    EXPECT_EQ (r.exitCode, 2) << r.output.substring (r.output.length() - 300);
    EXPECT_EQ (occurrences (r.output, "exists (use --force to overwrite)"), inputs - 1);
    EXPECT_EQ (occurrences (r.output, "out/in0500.wav is one of the input files"), 1)
        << r.output.substring (r.output.length() - 300);

    const auto calls = statCallsOf (command (args), file ("strace.log"));
    if (calls < 0)
        GTEST_SKIP() << "strace is missing (scripts/install-deps.sh installs it)";
    // A few per input (the input, its output, their folders); comparing every
    // output with every input would be a million.
    EXPECT_LT (calls, 40 * inputs) << "stat calls for " << inputs << " inputs";
}

// Runs the tool with stderr on a pseudo-terminal `columns` wide; what it
// wrote there.
std::string runOnTerminal (const juce::StringArray& args, int columns)
{
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int master = ::posix_openpt (O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt (master) != 0 || ::unlockpt (master) != 0)
        return {};
    // ptsname() returns a buffer of its own that a later call may overwrite, so the name is
    // copied.
    const std::string slaveName = ::ptsname (master);
    const int slave = ::open (slaveName.c_str(), O_RDWR | O_NOCTTY);
    // The size is set before the fork, so the tool finds the right width from its first look at
    // the terminal.
    winsize size{};
    size.ws_col = (unsigned short) columns;
    size.ws_row = 24;
    ::ioctl (slave, TIOCSWINSZ, &size);

    // Built before the fork: in the child of a process with several threads, allocating memory
    // could wait forever for a lock that another thread held.
    const ExecArguments argv (args);

    const auto pid = ::fork();
    if (pid == 0)
    {
        // Only stderr goes to the terminal; the summary lines on stdout are dropped and do not mix
        // with the progress line.
        const int null = ::open ("/dev/null", O_WRONLY);
        ::dup2 (null, STDOUT_FILENO);
        ::dup2 (slave, STDERR_FILENO);
        ::close (master);
        ::execv (argv.data()[0], argv.data());
        ::_exit (127);
    }
    ::close (slave);
    // The parent has closed its own slave end by now, so once the child has exited no one holds it
    // and read() fails, which ends the loop. With that end still open it would block for good.
    // Reading comes before waitpid() because a child with a full terminal buffer could not exit.
    std::string written;
    char buffer[4096];
    for (ssize_t n; (n = ::read (master, buffer, sizeof buffer)) > 0;)
        written.append (buffer, (size_t) n);
    ::close (master);
    int status = 0;
    ::waitpid (pid, &status, 0);
    return written;
}

TEST_F (RenderBatch, TheProgressLineFitsTheTerminal)
{
    juce::StringArray args{ "--out-dir", file ("out").getFullPathName(), "--block", "1" };
    for (int i = 0; i < 2; ++i)
        args.add (writeInput ("a/in" + juce::String (i) + ".wav", 2, 20.0, 16).getFullPathName());

    for (const int columns : { 80, 40 })
    {
        SCOPED_TRACE (juce::String (columns) + " columns");
        file ("out").deleteRecursively();
        file ("out").createDirectory();
        const auto written = runOnTerminal (command (args), columns);
        ASSERT_NE (written.find ("0/2 files"), std::string::npos) << "no progress line drawn:\n" << written;
        // Every piece between carriage returns and line ends fits.
        size_t longest = 0, start = 0;
        // The index runs one past the last character so that a final piece without a line end is
        // measured too. For "ab\rcde" the pieces are 2 and 3 long, the second one found at i = 6.
        for (size_t i = 0; i <= written.size(); ++i)
            if (i == written.size() || written[i] == '\r' || written[i] == '\n')
            {
                longest = std::max (longest, i - start);
                start = i + 1;
            }
        // Strictly less: at 40 columns a piece has at most 39 bytes, so the last column stays free
        // and the line cannot wrap.
        EXPECT_LT (longest, (size_t) columns) << written;
    }

    // With stderr not a terminal, no line at all.
    file ("out").deleteRecursively();
    file ("out").createDirectory();
    const auto r = run (args);
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_FALSE (r.output.contains ("\r")) << r.output;
    EXPECT_FALSE (r.output.contains ("x real time  ")) << r.output;
}

TEST_F (RenderBatch, AnInterruptedBatchLeavesOnlyCompleteFiles)
{
    // With --save-preset the batch renders on threads of one process; without
    // it, in processes that each render a share, which the signal (sent to
    // the first process alone) has to reach.
    for (const bool savePreset : { true, false })
    {
        SCOPED_TRACE (savePreset ? "with --save-preset" : "in processes");
        file ("out").deleteRecursively();
        ASSERT_TRUE (file ("out").createDirectory());

        auto args = sixLongFilesOnTwoJobs();
        if (savePreset)
            args.addArray ({ "--save-preset", file ("p.halvern").getFullPathName() });

        // The process is started without waiting for it, so the test can send the signal while it
        // runs and collect its output afterwards.
        SpawnedProcess process (command (args));
        ASSERT_TRUE (process.started());
        ASSERT_TRUE (waitUntilWriting());
        process.signal (SIGINT);

        const auto r = process.finish (60000);
        // 130 is the shell's convention for an end by SIGINT, 128 + 2.
        EXPECT_EQ (r.exitCode, 130) << r.output;
        EXPECT_TRUE (r.output.contains ("nothing partial left")) << r.output;
        EXPECT_FALSE (file ("p.halvern").exists());
        EXPECT_LT (namesIn ("out").size(), 6) << "the batch went on after the signal";
        for (const auto& name : namesIn ("out"))
        {
            EXPECT_FALSE (name.startsWithChar ('.')) << name;
            // How many files were finished before the signal is left open, even none, but each one
            // present must have its full length.
            EXPECT_EQ (read (file ("out").getChildFile (name)).getNumSamples(), (int) (20.0 * sampleRate)) << name;
        }
    }
}

// The processes a process started, by their IDs, from Linux's /proc.
std::vector<pid_t> childrenOf (pid_t parent)
{
    std::vector<pid_t> children;
    // The list belongs to one thread, here the main thread, whose ID equals that of the process.
    // Children started by another thread would not be in it.
    const auto list = juce::File ("/proc/" + juce::String (parent) + "/task/" + juce::String (parent) + "/children")
                          .loadFileAsString();
    // The IDs are separated by spaces. An empty token converts to 0 and is passed over, and a list
    // that cannot be read gives no children at all.
    for (const auto& id : juce::StringArray::fromTokens (list, " ", ""))
        if (id.getIntValue() > 0)
            children.push_back ((pid_t) id.getIntValue());
    return children;
}

TEST_F (RenderBatch, AShareWhoseProcessDiesFailsItsUnfinishedFilesAndLeavesNothingPartial)
{
    // Two processes of three files each; one is killed while it writes, as
    // a crash would end it.
    SpawnedProcess process (command (sixLongFilesOnTwoJobs()));
    ASSERT_TRUE (process.started());
    ASSERT_TRUE (waitUntilWriting());
    const auto shares = childrenOf (process.id());
    ASSERT_EQ (shares.size(), 2u) << "halvern-render --jobs 2 should render in two processes of its own";
    ::kill (shares.front(), SIGKILL);

    const auto r = process.finish (60000);
    EXPECT_EQ (r.exitCode, 1) << r.output;
    const int lost = occurrences (r.output, "ended before it was finished (killed by signal 9); nothing written");
    EXPECT_GE (lost, 1) << r.output;
    const auto names = namesIn ("out");
    EXPECT_EQ (names.size() + lost, 6) << r.output << names.joinIntoString (" ");
    EXPECT_TRUE (r.output.contains ("Rendered " + juce::String (names.size()) + " of 6 files into")) << r.output;
    EXPECT_TRUE (r.output.contains (juce::String (lost) + " failed")) << r.output;
    for (const auto& name : names)
    {
        EXPECT_FALSE (name.startsWithChar ('.')) << name << " is left";
        EXPECT_EQ (read (file ("out").getChildFile (name)).getNumSamples(), (int) (20.0 * sampleRate)) << name;
    }
}
// The processes of a split batch get their inputs on their standard input:
// on the command line, the absolute names of many files in a deep folder
// pass the system's limit ("Argument list too long") where the parent's
// own relative names do not. The stack limit is set to 8 MiB, which makes
// that limit 2 MiB.
TEST_F (RenderBatch, ASplitBatchOfManyLongNamesRendersEveryFile)
{
    auto deep = file ("deep");
    for (int level = 0; level < 15; ++level)
        deep = deep.getChildFile (juce::String::repeatedString ("d", 240));
    ASSERT_TRUE (deep.createDirectory());
    ASSERT_GT (deep.getFullPathName().length(), 3600);

    // Each of two shares would get 700 names of over 3600 bytes: 2.5 MB.
    constexpr int files = 1400;
    const auto one = writeInput ("a/one.wav", 1, 0.002, 16);
    for (int i = 0; i < files; ++i)
        ASSERT_TRUE (one.copyFileTo (deep.getChildFile ("f" + juce::String (i).paddedLeft ('0', 4) + ".wav")));

    const auto script = "ulimit -s 8192 2>/dev/null; cd \"$0\" && mkdir out && exec \"$1\" --out-dir out --jobs 2 "
                        "--quiet --plugin \"$2\" "
                        "f*.wav";
    const auto r = runProcess (
        { "/bin/sh", "-c", script, deep.getFullPathName(), HALVERN_RENDER_TOOL, HALVERN_BUILD_BUNDLE }, 120000);
    EXPECT_EQ (r.exitCode, 0) << r.output.substring (r.output.length() - 300);
    EXPECT_FALSE (r.output.contains ("Argument list too long")) << r.output.substring (r.output.length() - 300);
    EXPECT_EQ (deep.getChildFile ("out").findChildFiles (juce::File::findFiles, false, "*.wav").size(), files)
        << r.output.substring (r.output.length() - 300);
}
} // namespace
