// halvern-render's outputs take their names only when everything asked for
// succeeded, never replace what appeared meanwhile or what is not a regular
// file, and may have any name the file system takes.

#include "RenderToolFixture.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace
{
// Adds two looks at the file system to the common fixture: whether a partial file is left, and
// what kind of thing a name stands for.
class RenderPublish : public RenderTool
{
protected:
    // While it renders, the tool writes to a dot-named file with "partial-" in its name. The
    // search goes into subfolders because a batch writes to its output folder.
    bool partialLeft() const { return ! folder.findChildFiles (juce::File::findFiles, true, ".*partial-*").isEmpty(); }

    // Uses lstat, which describes a link itself. With stat a link replaced by a regular file would
    // look unchanged when its target is regular too.
    static juce::String kindOf (const juce::File& f)
    {
        // `struct` is needed because stat is also the name of a function; the braces set the
        // members to zero.
        struct stat info
        {
        };
        if (::lstat (f.getFullPathName().toRawUTF8(), &info) != 0)
            return "missing";
        if (S_ISREG (info.st_mode))
            return "regular";
        if (S_ISFIFO (info.st_mode))
            return "fifo";
        if (S_ISCHR (info.st_mode))
            return "character device";
        if (S_ISLNK (info.st_mode))
            return "link";
        return "other";
    }
};

// Starts the tool, waits until its partial file shows that rendering has begun, and then puts a
// file under the final name. A check made at the start alone would miss that file, so the tool has
// to look again when it gives the output its name.
TEST_F (RenderPublish, AFileThatAppearsDuringTheRenderIsNeverReplaced)
{
    const auto in = writeInput ("in.wav", 2, 30.0, 16).getFullPathName();
    ASSERT_TRUE (file ("out").createDirectory());

    struct Case
    {
        const char* what;
        juce::StringArray args;
        const char* appears; // the file another program writes meanwhile
        const char* notLeft; // what must not be there afterwards ("" for nothing)
    };
    // In the last case the preset's name is the one taken, and the finished audio must not appear
    // either: both outputs are published or neither.
    const Case cases[] = {
        { "one file", { in, file ("out.wav").getFullPathName() }, "out.wav", "" },
        { "a batch", { "--out-dir", file ("out").getFullPathName(), in }, "out/in.wav", "" },
        { "the preset of one file",
          { in, file ("out.wav").getFullPathName(), "--save-preset", file ("p.halvern").getFullPathName() },
          "p.halvern",
          "out.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto args = c.args;
        // Small blocks and 30 s of input keep the render going long enough for the other file to
        // be written before it ends.
        args.addArray ({ "--block", "16" });
        SpawnedProcess process (command (args));
        ASSERT_TRUE (process.started());
        bool writing = false;
        // Looks about once a millisecond, up to 20000 times. The sleep is in the loop's step, so
        // it follows each look.
        for (int i = 0; i < 20000 && ! writing; ++i, juce::Thread::sleep (1))
            writing = partialLeft();
        ASSERT_TRUE (writing);
        ASSERT_TRUE (file (c.appears).replaceWithText ("another program's file"));

        const auto r = process.finish (60000);
        EXPECT_EQ (r.exitCode, 1) << r.output;
        EXPECT_TRUE (r.output.contains (file (c.appears).getFullPathName() + " exists (use --force")) << r.output;
        // The arrow belongs to the line that reports a rendered file, which would be untrue here.
        EXPECT_FALSE (r.output.contains (" -> ")) << "no file reported as rendered\n" << r.output;
        EXPECT_EQ (file (c.appears).loadFileAsString(), "another program's file");
        if (*c.notLeft != 0)
        {
            EXPECT_FALSE (file (c.notLeft).exists()) << c.notLeft << " appeared though the run failed";
        }
        EXPECT_FALSE (partialLeft());
        // The first case's file is the third case's output name, so it has to be gone before that
        // case starts.
        file (c.appears).deleteFile();
    }
}

// The limit counts bytes, not characters. A name of 255 bytes also leaves no room for a partial
// file named by adding something to it.
TEST_F (RenderPublish, NamesUpToTheFileSystemsLimitRender)
{
    const auto in = writeInput ("in.wav", 1, 0.2, 16).getFullPathName();
    ASSERT_TRUE (file ("out").createDirectory());
    juce::String japanese;
    // The characters run from U+3042 to U+3091 and take three bytes each in UTF-8, so 80 of them
    // make 240 bytes and the extension brings the name to 244.
    for (int i = 0; i < 80; ++i)
        japanese += juce::String::charToString ((juce::juce_wchar) (0x3042 + i % 80));

    const juce::String names[] = {
        "~draft.wav",                                     // not a home folder
        japanese + ".wav",                                // 244 bytes
        juce::String::repeatedString ("n", 251) + ".wav", // 255 bytes, the limit
        juce::String::repeatedString ("m", 250) + ".flac",
    };
    for (const auto& name : names)
    {
        SCOPED_TRACE (juce::String (name.getNumBytesAsUTF8()) + " bytes: " + name);
        // Spelt out: the framework's getChildFile takes "~draft.wav" for a home folder.
        const juce::File named (folder.getFullPathName() + "/" + name),
            inOut (file ("out").getFullPathName() + "/" + name);
        const auto single = run ({ in, named.getFullPathName(), "--quiet" });
        EXPECT_EQ (single.exitCode, 0) << single.output;
        // 0.2 s at 44100 Hz are 8820 samples, worked out as testSignal does it, so the render must
        // neither lose nor add any.
        EXPECT_EQ (read (named).getNumSamples(), (int) (0.2 * sampleRate));

        // In a batch the input's name is the output's.
        const auto batch = run ({ "--out-dir", file ("out").getFullPathName(), named.getFullPathName(), "--quiet" });
        EXPECT_EQ (batch.exitCode, 0) << batch.output;
        EXPECT_EQ (read (inOut).getNumSamples(), (int) (0.2 * sampleRate));
        EXPECT_FALSE (partialLeft());
    }
}

// Most cases pass --force, which permits replacing a regular file and must not extend to a FIFO,
// link or device. The others end in a separator or a dot, where no file name is left to write to.
TEST_F (RenderPublish, OnlyRegularFilesAreReplacedAndAFolderNameIsNoFileName)
{
    const auto in = writeInput ("in.wav", 1, 0.1).getFullPathName();
    const auto out = file ("out.wav").getFullPathName();
    ASSERT_EQ (::mkfifo (file ("fifo.wav").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (::mkfifo (file ("fifo.halvern").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (file ("target.halvern").replaceWithText ("kept"));
    // Called on the target; the argument is where the link is made.
    ASSERT_TRUE (file ("target.halvern").createSymbolicLink (file ("link.halvern"), true));
    // Making a device node needs a right that ordinary users lack, so the result is kept to decide
    // on one more case instead of failing the test.
    const bool devices = ::mknod (file ("node").getFullPathName().toRawUTF8(), S_IFCHR | 0644, makedev (1, 3)) == 0;

    struct Case
    {
        const char* what;
        juce::StringArray args;
        const char* name; // what must stay as it was
        const char* message;
    };
    // A vector, because the device case is added afterwards. The separators are added to the path
    // as text, since juce::File drops one at the end.
    std::vector<Case> cases = {
        { "a FIFO as OUT",
          { in, file ("fifo.wav").getFullPathName(), "--force" },
          "fifo.wav",
          "is a FIFO, not a regular file" },
        { "a FIFO as the preset",
          { in, out, "--save-preset", file ("fifo.halvern").getFullPathName(), "--force" },
          "fifo.halvern",
          "is a FIFO, not a regular file" },
        { "a link as the preset",
          { in, out, "--save-preset", file ("link.halvern").getFullPathName(), "--force" },
          "link.halvern",
          "is a symbolic link, not a regular file" },
        { "a separator at the end",
          { in, out, "--save-preset", file ("sub").getFullPathName() + "/" },
          "sub",
          "names a folder" },
        { "a missing folder",
          { in, out, "--save-preset", file ("none").getFullPathName() + "/" },
          "none",
          "names a folder" },
        { "a dot", { in, out, "--save-preset", file ("x").getFullPathName() + "/." }, "x", "names a folder" },
    };
    if (devices)
        cases.push_back ({ "a character device as the preset",
                           { in, out, "--save-preset", file ("node").getFullPathName(), "--force" },
                           "node",
                           "is a character device, not a regular file" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // May be "missing", as for "sub", "none" and "x", which are not created. The comparison
        // after the run then shows that the tool made nothing there.
        const auto before = kindOf (file (c.name));
        const auto r = run (c.args);
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;
        EXPECT_EQ (kindOf (file (c.name)), before);
        EXPECT_FALSE (file ("out.wav").exists());
    }
    // The link case must not have written through the link to its target.
    EXPECT_EQ (file ("target.halvern").loadFileAsString(), "kept");
    // Stands last because GTEST_SKIP returns from the test; the cases above have been checked by
    // then.
    if (! devices)
        GTEST_SKIP() << "no right to make a device node here; the FIFO and link cases ran";
}

// The audio could be written and the preset cannot, so the test shows that the failure of one
// holds back the other.
TEST_F (RenderPublish, APresetThatCannotBeWrittenLeavesNoOutput)
{
    const auto in = writeInput ("in.wav", 2, 0.5, 16).getFullPathName();
    const auto out = file ("out.wav").getFullPathName();

    // A folder without write permission, for a process without the right to
    // override it (root keeps every right but that one).
    ASSERT_TRUE (file ("ro").createDirectory());
    // Mode 0555 has no write bit for anyone, so no file can be created in it. The folder above
    // stays writable, which leaves the preset as the one output that fails.
    ASSERT_EQ (::chmod (file ("ro").getFullPathName().toRawUTF8(), 0555), 0);
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    const auto r =
        runWithoutOverridingPermissions ({ in, out, "--save-preset", file ("ro/p.halvern").getFullPathName() });
    EXPECT_EQ (r.exitCode, 1) << r.output;
    EXPECT_TRUE (r.output.contains ("cannot write preset")) << r.output;
    EXPECT_FALSE (r.output.contains ("Rendered")) << r.output;
    EXPECT_FALSE (file ("out.wav").exists()) << "the output stayed though its preset failed";
    // Nothing was started in the read-only folder that would have to be cleaned up.
    EXPECT_TRUE (file ("ro").findChildFiles (juce::File::findFiles, false, "*").isEmpty());
    ::chmod (file ("ro").getFullPathName().toRawUTF8(), 0755);

    // A batch stops before anything renders.
    ASSERT_TRUE (file ("batch").createDirectory());
    ::chmod (file ("ro").getFullPathName().toRawUTF8(), 0555);
    ::chmod (file ("batch").getFullPathName().toRawUTF8(), 0777);
    // The output folder is writable, so if it stays empty the reason is the preset and not the
    // permissions of the folder.
    const auto b = runWithoutOverridingPermissions ({ "--out-dir", file ("batch").getFullPathName(), in,
                                                      "--save-preset", file ("ro/p.halvern").getFullPathName() });
    EXPECT_EQ (b.exitCode, 1) << b.output;
    EXPECT_TRUE (file ("batch").findChildFiles (juce::File::findFiles, false, "*").isEmpty()) << b.output;
    ::chmod (file ("ro").getFullPathName().toRawUTF8(), 0755);
}
} // namespace
