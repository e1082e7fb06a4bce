// halvern-demo-bass refuses bad lengths, never replaces a file without
// --force, creates no folder and leaves nothing on a failed write.

#include "ReadAudioFile.h"
#include "SpawnedProcess.h"
#include "common/JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
class DemoBass : public testing::Test
{
protected:
    void SetUp() override
    {
        // Picks an unused name without creating anything, so the folder has to be made next.
        folder = juce::File::createTempFile ("halvern-demo-test");
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    // The arguments are taken by value, so putting the program in front leaves the caller's list
    // alone.
    static ProcessResult run (juce::StringArray args, juce::int64 fileSizeLimit = -1)
    {
        args.insert (0, HALVERN_DEMO_TOOL);
        SpawnedProcess process (args, fileSizeLimit);
        return process.finish (60000);
    }

    // Lists folders as well as files, at every depth, so a stray subfolder or temporary file shows
    // up too. Sorted because the directory order is not fixed.
    juce::StringArray names() const
    {
        juce::StringArray found;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            found.add (f.getRelativePathFrom (folder));
        found.sort (false);
        return found;
    }

    juce::File folder;
};

TEST_F (DemoBass, BadRequestsAreRefusedAndChangeNothing)
{
    const auto out = folder.getChildFile ("bass.wav").getFullPathName();
    ASSERT_TRUE (folder.getChildFile ("old.wav").replaceWithText ("keep me"));

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    // The first six cases name a free path, so only the length can be refused; the last three give
    // a valid length, so only the path can. The slash is added by hand because getFullPathName
    // leaves it off.
    const Case cases[] = {
        { { out, "--seconds", "abc" }, "--seconds takes" },
        { { out, "--seconds", "0" }, "--seconds takes" },
        { { out, "--seconds", "-5" }, "--seconds takes" },
        { { out, "--seconds", "nan" }, "--seconds takes" },
        { { out, "--seconds", "601" }, "--seconds takes" },
        { { out, "--seconds" }, "--seconds takes" },
        { { folder.getChildFile ("old.wav").getFullPathName(), "--seconds", "1" }, "exists (use --force" },
        { { folder.getChildFile ("new/bass.wav").getFullPathName(), "--seconds", "1" }, "does not exist" },
        { { folder.getFullPathName() + "/", "--seconds", "1" }, "is a folder" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto r = run (c.args);
        // A refused request exits with 2, a failed write with 1.
        EXPECT_EQ (r.exitCode, 2) << r.output;
        EXPECT_TRUE (r.output.contains (c.message)) << r.output;
        // Checked after each case because they share the folder; a created "new" would be listed
        // here.
        EXPECT_EQ (names(), juce::StringArray ({ "old.wav" }));
        EXPECT_EQ (folder.getChildFile ("old.wav").loadFileAsString(), "keep me");
    }
}

TEST_F (DemoBass, WritesTheWholeFileOrNothing)
{
    const auto out = folder.getChildFile ("bass.wav");

    // A write that fails part way (the file size limit of a nearly full disk).
    const auto failed = run ({ out.getFullPathName(), "--seconds", "2" }, 100000);
    // Two seconds are 96000 samples at the 48000 per second checked below; at two bytes or more
    // each, that passes the 100000 byte limit part way.
    EXPECT_EQ (failed.exitCode, 1) << failed.output;
    EXPECT_TRUE (failed.output.contains ("nothing written")) << failed.output;
    EXPECT_TRUE (names().isEmpty()) << names().joinIntoString (" ");

    const auto ok = run ({ out.getFullPathName(), "--seconds", "0.5" });
    EXPECT_EQ (ok.exitCode, 0) << ok.output;
    // 0.5 × 48000 samples.
    EXPECT_EQ (readAudioFile (out).getNumSamples(), 24000);

    const auto replaced = run ({ out.getFullPathName(), "--seconds", "1.5", "--force" });
    EXPECT_EQ (replaced.exitCode, 0) << replaced.output;
    // 1.5 × 48000; the new length differs from the first file's 24000, so an untouched old file
    // would fail here.
    EXPECT_EQ (readAudioFile (out).getNumSamples(), 72000);
    // Replacing leaves no temporary or backup file beside the result.
    EXPECT_EQ (names(), juce::StringArray ({ "bass.wav" }));
}
} // namespace
