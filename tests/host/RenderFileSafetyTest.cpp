// halvern-render never destroys a file it reads, never leaves a partial file
// and never reports success for a file that is not complete.

#include "RenderToolFixture.h"

namespace
{
using RenderFileSafety = RenderTool;

// Renders each format once without a limit to learn its exact size, then again with limits worked
// out from that size, so the writes fail at chosen places.
TEST_F (RenderFileSafety, AWriteFailingAnywhereFailsTheRenderAndLeavesNothing)
{
    const auto in = writeInput ("in.wav", 2, 1.0, 16);
    const auto preset = file ("p.halvern");

    struct Case
    {
        const char* name;
        juce::StringArray options;
    };
    const Case cases[] = {
        { "out.wav", {} },
        { "out.aif", {} },
        { "out.flac", {} },
        { "float.wav", { "--bits", "32f" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = file (c.name);
        auto args = juce::StringArray{ in.getFullPathName(), out.getFullPathName(), "--quiet" };
        args.addArray (c.options);
        ASSERT_EQ (run (args).exitCode, 0);
        const auto size = out.getSize();
        // With the output still there, the limited runs would be refused for an existing file and
        // never get as far as writing.
        ASSERT_TRUE (out.deleteFile());

        // Out of room at the very last byte (for FLAC, what the encoder
        // writes when it is closed), half way, and in the header.
        for (const auto limit : { size - 1, size / 2, (juce::int64) 20 })
        {
            SCOPED_TRACE ("file size limit " + juce::String (limit) + " of " + juce::String (size));
            auto limited = args;
            // The preset is asked for only in the runs that must fail, which shows that a failed
            // render does not write it. The run with just enough room below goes without.
            limited.addArray ({ "--save-preset", preset.getFullPathName() });
            const auto r = runWithFileSizeLimit (limited, limit);
            EXPECT_EQ (r.exitCode, 1) << r.output;
            EXPECT_TRUE (r.output.contains ("failed: ")) << r.output;
            EXPECT_TRUE (r.output.contains ("nothing written")) << r.output;
            EXPECT_FALSE (r.output.contains ("Rendered")) << r.output;
            expectOnly ({ "in.wav" }); // no output, no partial file, no preset
        }

        // Room for exactly the file: it is complete.
        const auto r = runWithFileSizeLimit (args, size);
        EXPECT_EQ (r.exitCode, 0) << r.output;
        EXPECT_EQ (out.getSize(), size);
        // The next format expects to find nothing but in.wav in the folder.
        out.deleteFile();
    }
}

TEST_F (RenderFileSafety, OnAFullDiskTheRenderFailsAndLeavesNothing)
{
    // A real full disk: a tmpfs of 1 MiB, which needs the right to mount.
    const auto disk = file ("disk");
    ASSERT_TRUE (disk.createDirectory());
    const auto mount = runProcess ({ "mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", disk.getFullPathName() }, 10000);
    if (mount.exitCode != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here: " << mount.output;
    // The destructor unmounts on every way out of the test, a failed assertion included. It is
    // declared only after the mount succeeded, and it runs before the fixture is torn down, so the
    // folder is no longer a mount point by then.
    struct Unmount
    {
        juce::File at;
        ~Unmount() { runProcess ({ "umount", at.getFullPathName() }, 10000); }
    } unmount{ disk };

    // Outputs a few kB larger than the disk: what does not fit is the last
    // few kB, written when the file is completed.
    struct Case
    {
        const char* name;
        double seconds;
        juce::StringArray options;
    };
    // The outputs hold 1048576 + 6000 = 1054576 bytes of samples. At 44100 Hz, stereo takes 176400
    // bytes a second in 16 bits and 352800 in 32-bit float, which gives about 5.98 s and 2.99 s.
    const Case cases[] = {
        { "out.wav", (1048576.0 + 6000.0) / 176400.0, {} },
        { "float.wav", (1048576.0 + 6000.0) / 352800.0, { "--bits", "32f" } },
        { "out.aif", (1048576.0 + 6000.0) / 176400.0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The input lies outside the small disk, so the output has the whole 1 MiB to itself.
        const auto in = writeInput ("in.wav", 2, c.seconds, 16);
        auto args = juce::StringArray{ in.getFullPathName(), disk.getChildFile (c.name).getFullPathName(),
                                       "--save-preset", disk.getChildFile ("p.halvern").getFullPathName() };
        args.addArray (c.options);
        const auto r = run (args);
        EXPECT_EQ (r.exitCode, 1) << r.output;
        EXPECT_TRUE (r.output.contains ("No space left on device")) << r.output;
        EXPECT_FALSE (r.output.contains ("Rendered")) << r.output;
        // An empty disk also means that the next case starts with the same room.
        EXPECT_TRUE (disk.findChildFiles (juce::File::findFilesAndDirectories, false, "*").isEmpty())
            << "nothing left on the disk";
    }
}

TEST_F (RenderFileSafety, TheInputIsNeverOverwrittenHoweverItIsSpelt)
{
    const auto realFolder = file ("real");
    ASSERT_TRUE (realFolder.createDirectory());
    const auto in = realFolder.getChildFile ("a.wav");
    writeInput ("real/a.wav", 2, 0.2);
    const auto original = bytesOf (in);

    ASSERT_TRUE (realFolder.createSymbolicLink (file ("lnk"), true));
    ASSERT_TRUE (in.createSymbolicLink (file ("alias.wav"), true));
    // A hard link is an equal second name, not a pointer to the first. Resolving links or tidying
    // the path does not reveal it; the files themselves have to be compared.
    ASSERT_EQ (::link (in.getFullPathName().toRawUTF8(), file ("hard.wav").getFullPathName().toRawUTF8()), 0);

    const juce::String spellings[] = {
        file ("lnk/a.wav").getFullPathName(), // through a linked folder
        file ("alias.wav").getFullPathName(), // a link to the file
        file ("hard.wav").getFullPathName(),  // a second hard link
        folder.getFullPathName() + "/real/../real/a.wav",
    };
    for (const auto& out : spellings)
    {
        SCOPED_TRACE (out);
        // Each spelling is tried as the output and as the input. --force is given in both so that
        // the refusal cannot come from the rule about existing files.
        for (const auto& args : { juce::StringArray{ in.getFullPathName(), out, "--force" },
                                  juce::StringArray{ out, in.getFullPathName(), "--force" } })
        {
            const auto r = run (args);
            EXPECT_EQ (r.exitCode, 2) << r.output;
            EXPECT_TRUE (r.output.contains ("the output file is the input file")) << r.output;
            // Compared after every run, so the spelling that damaged the input would be the one
            // named in the trace.
            EXPECT_EQ (bytesOf (in), original);
        }
    }
    expectOnly ({ "real", "lnk", "alias.wav", "hard.wav" });
}

TEST_F (RenderFileSafety, SavePresetNeverOverwritesTheInputTheOutputOrAnExistingFileWithoutForce)
{
    const auto in = writeInput ("in.wav", 1, 0.2);
    const auto original = bytesOf (in);
    // The link points back to the folder it lies in, so lnk/in.wav is in.wav under another path.
    ASSERT_TRUE (folder.createSymbolicLink (file ("lnk"), true));
    file ("old.halvern").replaceWithText ("keep me");
    const auto out = file ("out.wav").getFullPathName();

    struct Case
    {
        const char* what;
        juce::StringArray args;
        const char* message;
    };
    // --force allows replacing an old file but does not lift the rules about the input and the
    // output. In the case of the output through a linked folder, out.wav does not exist yet, so
    // there is no file to compare and the folder has to be resolved instead.
    const Case cases[] = {
        { "the input", { in.getFullPathName(), out, "--save-preset", in.getFullPathName(), "--force" }, "is an input" },
        { "the input through a linked folder",
          { in.getFullPathName(), out, "--save-preset", file ("lnk/in.wav").getFullPathName(), "--force" },
          "is an input" },
        { "the output", { in.getFullPathName(), out, "--save-preset", out, "--force" }, "is the output file" },
        { "the output through a linked folder",
          { in.getFullPathName(), out, "--save-preset", file ("lnk/out.wav").getFullPathName() },
          "is the output file" },
        { "an existing file",
          { in.getFullPathName(), out, "--save-preset", file ("old.halvern").getFullPathName() },
          "exists (use --force" },
        { "a folder", { in.getFullPathName(), out, "--save-preset", folder.getFullPathName() }, "is a folder" },
    };
    for (const auto& c : cases)
    {
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, 2) << c.what << ": " << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << c.what << ": " << r.output;
        EXPECT_EQ (bytesOf (in), original) << c.what;
        // out.wav is missing from the list as well: a bad preset path is refused before the audio
        // is rendered.
        expectOnly ({ "in.wav", "lnk", "old.halvern" });
    }

    // With --force an existing preset file is replaced.
    const auto r = run (
        { in.getFullPathName(), out, "--quiet", "--save-preset", file ("old.halvern").getFullPathName(), "--force" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_NE (file ("old.halvern").loadFileAsString(), "keep me");
}

TEST_F (RenderFileSafety, ThePresetIsWrittenOnlyWhenTheRenderSucceeded)
{
    const auto in = writeInput ("in.wav", 2, 0.2);
    const auto preset = file ("p.halvern").getFullPathName();

    // Both refusals below are for the audio output, while the preset's own path is fine. It must
    // still not be written, since no render succeeded.
    const auto refused =
        run ({ in.getFullPathName(), file ("out.aif").getFullPathName(), "--bits", "32f", "--save-preset", preset });
    EXPECT_EQ (refused.exitCode, 2) << refused.output;
    EXPECT_TRUE (refused.output.contains ("AIFF has no 32-bit float")) << refused.output;
    expectOnly ({ "in.wav" });

    const auto noFolder =
        run ({ in.getFullPathName(), file ("none/out.wav").getFullPathName(), "--save-preset", preset });
    EXPECT_EQ (noFolder.exitCode, 2) << noFolder.output;
    expectOnly ({ "in.wav" });

    // (A failed write leaves no preset either: see the file size limits above.)
    const auto ok =
        run ({ in.getFullPathName(), file ("out.wav").getFullPathName(), "--quiet", "--save-preset", preset });
    EXPECT_EQ (ok.exitCode, 0) << ok.output;
    // The same preset path works once the output is valid, so its absence above was not due to the
    // path.
    expectOnly ({ "in.wav", "out.wav", "p.halvern" });
}

TEST_F (RenderFileSafety, FoldersAreNamedAsFolders)
{
    const auto in = writeInput ("in.wav", 1, 0.1).getFullPathName();
    ASSERT_TRUE (file ("sub").createDirectory());

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    // The spellings cover the folder itself, a trailing slash and a missing path with a trailing
    // slash. The last one names a folder by its form alone, though nothing exists there. Adding
    // --force must not change the answer.
    const Case cases[] = {
        { { file ("sub").getFullPathName(), file ("out.wav").getFullPathName() }, "is a folder, not an audio file" },
        { { in, folder.getFullPathName() + "/." }, "is a folder" },
        { { in, folder.getFullPathName() + "/.", "--force" }, "is a folder" },
        { { in, file ("sub").getFullPathName() + "/" }, "is a folder" },
        { { in, file ("sub").getFullPathName(), "--force" }, "is a folder" },
        { { in, file ("missing").getFullPathName() + "/" }, "is a folder" },
    };
    for (const auto& c : cases)
    {
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << c.args.joinIntoString (" ") << ": " << r.output;
        // Being told that the output exists would suggest --force, which cannot help with a
        // folder. The next check is needed as well, because "does not exist" does not contain
        // "exists".
        EXPECT_FALSE (r.output.contains ("exists")) << r.output;
        EXPECT_FALSE (r.output.contains ("does not exist")) << r.output;
        expectOnly ({ "in.wav", "sub" });
    }
}

TEST_F (RenderFileSafety, ASignalStopsTheRenderAndLeavesNothing)
{
    const auto in = writeInput ("in.wav", 2, 60.0, 16);
    // The three signals share one input. Each pass has to end with in.wav alone, or the next would
    // find its output already there.
    for (const int number : { SIGINT, SIGTERM, SIGHUP })
    {
        SCOPED_TRACE (number);
        SpawnedProcess process (command ({ in.getFullPathName(), file ("out.wav").getFullPathName(), "--block", "16",
                                           "--save-preset", file ("p.halvern").getFullPathName() }));
        ASSERT_TRUE (process.started());

        // Signalled once the partial file exists, while it is being written.
        bool writing = false;
        // Polls about once a millisecond for 20 s or a little more. The pattern names the partial
        // file of out.wav, so the signal arrives after writing has begun.
        for (int i = 0; i < 20000 && ! writing; ++i, juce::Thread::sleep (1))
            writing = ! folder.findChildFiles (juce::File::findFiles, false, ".out.wav.partial-*").isEmpty();
        ASSERT_TRUE (writing);
        process.signal (number);

        const auto r = process.finish (60000);
        // The code is 130 for all three signals; it is not 128 plus the signal's number, which
        // would be 143 for SIGTERM and 129 for SIGHUP.
        EXPECT_EQ (r.exitCode, 130) << r.output;
        EXPECT_TRUE (r.output.contains ("interrupted")) << r.output;
        expectOnly ({ "in.wav" });
    }
}

TEST_F (RenderFileSafety, AClosedOrFullOutputStopsTheBatchLikeASignal)
{
    // One long file rendering while short ones finish beside it, each with a
    // summary line on stdout.
    ASSERT_TRUE (file ("out").createDirectory());
    // With two jobs, the long file can keep one busy while the other works through the twelve
    // short ones and prints their lines.
    juce::StringArray args{ "--out-dir", file ("out").getFullPathName(), "--jobs", "2", "--block", "16" };
    args.add (writeInput ("long.wav", 2, 40.0, 16).getFullPathName());
    for (int i = 0; i < 12; ++i)
        args.add (writeInput ("short" + juce::String (i) + ".wav", 1, 0.05, 16).getFullPathName());

    struct Case
    {
        const char* what;
        const char* script; // runs "$@", then prints the tool's exit code
        int exitCode;
        const char* message;
    };
    // head leaves after one line, so a later write meets a closed pipe; 141 is 128 + 13, the
    // number of SIGPIPE. PIPESTATUS[0] is the tool's own code, where $? would give that of head,
    // and it needs bash. /dev/full fails each write as a full disk does.
    const Case cases[] = {
        { "stdout closed by head", "\"$@\" | head -1 > /dev/null; echo \"exit ${PIPESTATUS[0]}\"", 141,
          "cannot write to standard output (Broken pipe)" },
        { "stdout on a full disk", "\"$@\" > /dev/full; echo \"exit $?\"", 1,
          "cannot write to standard output (No space left on device)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The word after the script becomes $0, so the tool and its arguments start at $1 and "$@"
        // holds the whole command.
        const auto r = runProcess (after ({ "/bin/bash", "-c", c.script, "bash" }, command (args)), 60000);
        // The newline is part of the search: without it "exit 1" would also match "exit 141".
        EXPECT_TRUE (r.output.contains ("exit " + juce::String (c.exitCode) + "\n")) << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;
        EXPECT_TRUE (r.output.contains ("nothing partial left")) << r.output;
        for (const auto& f : file ("out").findChildFiles (juce::File::findFiles, false, "*"))
        {
            EXPECT_FALSE (f.getFileName().startsWithChar ('.')) << "partial file left: " << f.getFileName();
            if (! f.getFileName().startsWithChar ('.'))
            {
                // The inputs lie one folder up under the same names, so each finished output is
                // measured against its own input.
                EXPECT_EQ (read (f).getNumSamples(), read (file (f.getFileName())).getNumSamples()) << f.getFileName();
            }
        }
        EXPECT_FALSE (file ("out/long.wav").exists()) << "the batch went on after its output failed";
        // The next case runs the same command without --force, so outputs left here would be
        // refused.
        file ("out").deleteRecursively();
        file ("out").createDirectory();
    }
}
} // namespace
