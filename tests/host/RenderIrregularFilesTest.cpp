// halvern-render reads only regular files, says what a name it cannot use
// is, and tells factory preset names from preset files by their spelling.

#include "RenderToolFixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using RenderIrregularFiles = RenderTool;

// Opening a FIFO for reading blocks until a writer comes, and /dev/zero never ends, so a check
// made after opening would be too late. The cases cover input, preset, a link to a device and a
// batch.
TEST_F (RenderIrregularFiles, FifosAndDevicesAreRefusedBeforeTheyAreOpened)
{
    const auto in = writeInput ("in.wav", 1, 0.2).getFullPathName();
    const auto out = file ("out.wav").getFullPathName();
    ASSERT_TRUE (file ("out").createDirectory());
    ASSERT_EQ (::mkfifo (file ("fifo.wav").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (::mkfifo (file ("fifo.halvern").getFullPathName().toRawUTF8(), 0644), 0);
    // The link has an ordinary .wav name, so the tool has to judge what the link leads to, neither
    // the name nor the link itself.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file ("zero.wav"), true));
    const auto fifo = file ("fifo.wav").getFullPathName();

    struct Case
    {
        const char* what;
        juce::StringArray args;
        const char* message;
        const char* rendered; // "" for nothing
    };
    // In the batch the FIFO stands before the good input. The run must still exit with 2, yet
    // in.wav has to be rendered, so one bad input does not stop those after it.
    const Case cases[] = {
        { "a FIFO as input", { fifo, out }, "fifo.wav is a FIFO, not a regular file", "" },
        { "a FIFO as preset", { in, out, "--preset", file ("fifo.halvern").getFullPathName() }, "is a FIFO", "" },
        { "a link to a device as input", { file ("zero.wav").getFullPathName(), out }, "is a character device", "" },
        { "a FIFO among batch inputs",
          { "--out-dir", file ("out").getFullPathName(), fifo, in, "--quiet" },
          "fifo.wav is a FIFO, not a regular file",
          "out/in.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Waiting for a writer to the FIFO would never end: the process is
        // killed after 30 s and reported with exit code -1.
        SpawnedProcess process (command (c.args));
        ASSERT_TRUE (process.started());
        const auto r = process.finish (30000);
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;
        EXPECT_FALSE (file ("out.wav").exists());
        if (*c.rendered != 0)
        {
            // 0.2 s at 44100 Hz is 8820 frames: the good input was rendered in full, not just
            // started.
            EXPECT_EQ (read (file (c.rendered)).getNumSamples(), (int) (0.2 * sampleRate));
        }
    }
}

TEST_F (RenderIrregularFiles, MessagesSayWhatANameIs)
{
    const auto in = writeInput ("in.wav", 1, 0.1).getFullPathName();
    writeInput ("locked.wav", 1, 0.1);
    // Mode 0 takes away read permission from the owner too, while the file still exists and can be
    // looked up by name.
    ASSERT_EQ (::chmod (file ("locked.wav").getFullPathName().toRawUTF8(), 0), 0);
    ASSERT_TRUE (file ("notes.txt").replaceWithText ("a file"));
    const auto notes = file ("notes.txt").getFullPathName();

    struct Case
    {
        const char* what;
        juce::StringArray args;
        const char* message;
    };
    // Two of the paths lie below notes.txt as if it were a folder. The message has to name the
    // part that is in the way, not the whole path that was typed.
    const Case cases[] = {
        { "--out-dir naming a file", { "--out-dir", notes, in }, "notes.txt is a regular file, not a folder" },
        { "OUT in a file", { in, notes + "/out.wav" }, "notes.txt is a regular file, not a folder" },
        { "--save-preset in a file",
          { in, file ("o.wav").getFullPathName(), "--save-preset", notes + "/p.halvern" },
          "notes.txt is a regular file, not a folder" },
        { "an unreadable input",
          { file ("locked.wav").getFullPathName(), file ("o.wav").getFullPathName() },
          "locked.wav cannot be read (Permission denied)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Mode 0 does not stop a process with root's rights, so a plain run as root would read
        // locked.wav and that case would not fail as expected.
        const auto r = runWithoutOverridingPermissions (c.args);
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;
        // These two texts would be misleading here: each input exists, and neither a wrong file
        // type in the path nor a missing permission has to do with the WAV format.
        EXPECT_FALSE (r.output.contains ("does not exist")) << r.output;
        EXPECT_FALSE (r.output.contains ("as WAV")) << r.output;
        expectOnly ({ "in.wav", "locked.wav", "notes.txt" });
    }
}

TEST_F (RenderIrregularFiles, PresetNamesAndPresetFilesAreToldApartByTheirSpelling)
{
    const auto in = writeInput ("in.wav", 1, 0.3).getFullPathName();
    ASSERT_TRUE (file ("Bass Guitar").createDirectory()); // a folder that has a factory preset's name
    ASSERT_TRUE (file ("elsewhere").createDirectory());

    // Run in the test's folder, as a user types the names there.
    const auto inFolder = [&] (const juce::String& where, juce::StringArray args) {
        // The shell takes the folder as $0 and the tool's command line as $@, so names with spaces
        // such as Bass Guitar stay single arguments. exec replaces the shell with the tool, whose
        // exit code is then the one returned. The input and output paths are absolute, so changing
        // folder affects just the relative preset names.
        return runProcess (after ({ "/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", where }, command (args)), 60000);
    };

    // The reference render runs in an empty folder, where nothing on disk can compete with the
    // preset's name. The next run differs in its folder alone, so equal output bytes show that the
    // same preset was used.
    const auto factory = inFolder (file ("elsewhere").getFullPathName(), { in, file ("factory.wav").getFullPathName(),
                                                                           "--preset", "Bass Guitar", "--quiet" });
    ASSERT_EQ (factory.exitCode, 0) << factory.output;

    const auto here = inFolder (folder.getFullPathName(),
                                { in, file ("here.wav").getFullPathName(), "--preset", "Bass Guitar", "--quiet" });
    EXPECT_EQ (here.exitCode, 0) << "a folder of that name hid the factory preset: " << here.output;
    EXPECT_TRUE (bytesOf (file ("here.wav")) == bytesOf (file ("factory.wav")));

    // The leading ./ makes this a path. No such file exists here, and the tool must say so instead
    // of falling back to a factory preset or suggesting one.
    const auto path =
        inFolder (folder.getFullPathName(), { in, file ("path.wav").getFullPathName(), "--preset", "./Phone Speaker" });
    EXPECT_EQ (path.exitCode, 2) << path.output;
    EXPECT_TRUE (path.output.contains ("Phone Speaker cannot be read: it does not exist")) << path.output;
    EXPECT_FALSE (path.output.contains ("factory")) << "a path is a file, not a factory preset: " << path.output;

    // Without a slash the same kind of miss is reported as an unknown factory preset, so the
    // spelling decides the message as well as the lookup.
    const auto typo =
        inFolder (folder.getFullPathName(), { in, file ("typo.wav").getFullPathName(), "--preset", "Bass Guitars" });
    EXPECT_EQ (typo.exitCode, 2) << typo.output;
    EXPECT_TRUE (typo.output.contains ("no factory preset named \"Bass Guitars\"")) << typo.output;
}

TEST_F (RenderIrregularFiles, NamesThatAreNotUtf8RenderAndAreShownReadably)
{
    writeInput ("in.wav", 1, 0.2, 16);
    ASSERT_TRUE (file ("out").createDirectory());

    // "café.wav" in Latin-1: the byte 0xE9 alone is not UTF-8. Run in the
    // shell, which passes the name's bytes as they are: once into OUT, once
    // into a batch, then once more, when the batch's output exists; then with
    // "naïve.wav" in a batch of two processes, which pass the names on.
    const juce::String script =
        "cd \"$0\" && n=$(printf 'caf\\351.wav') && cp in.wav \"$n\" && "
        "\"$1\" \"$n\" single.wav --plugin \"$2\" && "
        "\"$1\" --out-dir out \"$n\" --plugin \"$2\" --quiet && test -f \"out/$n\" && echo found; "
        "\"$1\" --out-dir out \"$n\" --plugin \"$2\"; echo \"exit $?\"; "
        "m=$(printf 'na\\357ve.wav') && cp in.wav \"$m\" && mkdir split && "
        "\"$1\" --out-dir split \"$n\" \"$m\" --jobs 2 --plugin \"$2\" && test -f \"split/$n\" && "
        "test -f \"split/$m\" && echo \"both found\"";
    const auto r = runProcess (
        { "/bin/bash", "-c", script, folder.getFullPathName(), HALVERN_RENDER_TOOL, HALVERN_BUILD_BUNDLE }, 60000);
    EXPECT_TRUE (r.output.contains ("Rendered caf\\xE9.wav -> ")) << r.output;
    EXPECT_TRUE (r.output.contains ("found\n")) << "the batch's output keeps the input's name\n" << r.output;
    EXPECT_TRUE (r.output.contains ("out/caf\\xE9.wav exists (use --force")) << r.output;
    EXPECT_TRUE (r.output.contains ("exit 2\n")) << r.output;
    EXPECT_TRUE (r.output.contains ("/na\\xEFve.wav -> ")) << r.output;
    EXPECT_TRUE (r.output.contains ("both found\n")) << "a batch in processes keeps the names\n" << r.output;
    EXPECT_EQ (read (file ("single.wav")).getNumSamples(), (int) (0.2 * sampleRate));
}
// A plug-in path that is a loop of symbolic links resolves to nothing: both
// tools say so and exit as for any missing bundle (halvern-inspect aborted
// on the file system's exception).
TEST_F (RenderIrregularFiles, APlugInPathThatIsALoopOfLinksIsReportedByBothTools)
{
    const auto loop = file ("loop.vst3");
    ASSERT_EQ (::symlink ("loop.vst3", loop.getFullPathName().toRawUTF8()), 0);

    const auto inspect = runProcess ({ HALVERN_INSPECT_TOOL, "--plugin", loop.getFullPathName() }, 60000);
    EXPECT_EQ (inspect.exitCode, 1) << inspect.output;
    EXPECT_TRUE (inspect.output.contains ("no plug-in bundle at " + loop.getFullPathName())) << inspect.output;

    const auto render = run ({ "--list-params", "--plugin", loop.getFullPathName() }, false);
    EXPECT_EQ (render.exitCode, 2) << render.output;
    EXPECT_TRUE (render.output.contains ("no plug-in bundle at " + loop.getFullPathName())) << render.output;
}
} // namespace
