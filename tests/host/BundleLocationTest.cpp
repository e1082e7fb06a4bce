// Where the shipped programs look for Halvern.vst3 without --plugin: the
// build tree's bundle only for a program in a build tree, else the installed
// places in their documented order; never a path compiled in.

#include "BundleLocation.h"

#include <gtest/gtest.h>

namespace
{
// The order of the files is kept, so comparing two of these lists also checks the search order.
juce::StringArray paths (const juce::Array<juce::File>& files)
{
    juce::StringArray result;
    for (const auto& f : files)
        result.add (f.getFullPathName());
    return result;
}

// A home and a system root of the test's own: what is installed on the
// machine running the tests (a bundle in ~/.vst3 or /usr/lib/vst3) never
// decides what the lookup finds.
const BundleLocation::Folders someFolders{ juce::File ("/home/tester"), juce::File ("/") };
} // namespace

TEST (BundleLocation, SearchOrderFollowsTheProgramsOwnPlace)
{
    struct Case
    {
        const char* program;
        juce::StringArray expected;
    };
    const Case cases[] = {
        { "/src/halvern/build/halvern-render_artefacts/Release/halvern-render",
          { "/src/halvern/build/Halvern_artefacts/Release/VST3/Halvern.vst3" } },
        { "/src/halvern/build/halvern-inspect_artefacts/Debug/halvern-inspect",
          { "/src/halvern/build/Halvern_artefacts/Debug/VST3/Halvern.vst3" } },
        { "/usr/bin/halvern-render",
          { "/usr/bin/Halvern.vst3", "/usr/lib/vst3/Halvern.vst3", "/home/tester/.vst3/Halvern.vst3",
            "/usr/local/lib/vst3/Halvern.vst3" } },
        { "/usr/local/bin/halvern-inspect",
          { "/usr/local/bin/Halvern.vst3", "/usr/local/lib/vst3/Halvern.vst3", "/home/tester/.vst3/Halvern.vst3",
            "/usr/lib/vst3/Halvern.vst3" } },
        { "/opt/tools/halvern-render",
          { "/opt/tools/Halvern.vst3", "/home/tester/.vst3/Halvern.vst3", "/usr/local/lib/vst3/Halvern.vst3",
            "/usr/lib/vst3/Halvern.vst3" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (paths (BundleLocation::candidates (juce::File (c.program), someFolders)), c.expected) << c.program;

    // The machine's own folders: the real home and "/".
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (BundleLocation::candidates (juce::File ("/opt/tools/halvern-render"))[1],
               home.getChildFile (".vst3/Halvern.vst3"));
    EXPECT_EQ (BundleLocation::candidates (juce::File ("/opt/tools/halvern-render")).getLast(),
               juce::File ("/usr/lib/vst3/Halvern.vst3"));
}

TEST (BundleLocation, FindsTheInstalledBundleAndNamesTheExpectedPlaceWhenNoneExists)
{
    const juce::TemporaryFile scratchFile;
    const auto scratch = scratchFile.getFile();
    const BundleLocation::Folders folders{ scratch.getChildFile ("home/tester"), scratch.getChildFile ("root") };
    const auto& root = folders.systemRoot;
    ASSERT_TRUE (folders.home.createDirectory());
    ASSERT_TRUE (root.createDirectory());

    // Nothing installed: the error names the place the program's own install puts it.
    const auto packaged = root.getChildFile ("usr/bin/halvern-render");
    EXPECT_EQ (BundleLocation::find (packaged, folders), root.getChildFile ("usr/lib/vst3/Halvern.vst3"));
    EXPECT_EQ (BundleLocation::find (root.getChildFile ("usr/local/bin/halvern-inspect"), folders),
               root.getChildFile ("usr/local/lib/vst3/Halvern.vst3"));
    const auto elsewhere = root.getChildFile ("opt/tools/halvern-render");
    EXPECT_EQ (BundleLocation::find (elsewhere, folders), folders.home.getChildFile (".vst3/Halvern.vst3"));

    // The user's copy (the README's install) is found when the program's own place has none,
    // and the program's own place wins once it has one.
    const auto users = folders.home.getChildFile (".vst3/Halvern.vst3");
    ASSERT_TRUE (users.createDirectory());
    EXPECT_EQ (BundleLocation::find (packaged, folders), users);
    const auto system = root.getChildFile ("usr/lib/vst3/Halvern.vst3");
    ASSERT_TRUE (system.createDirectory());
    EXPECT_EQ (BundleLocation::find (packaged, folders), system);
    EXPECT_EQ (BundleLocation::find (elsewhere, folders), users);

    // A bundle beside the program (the Windows zip's layout) comes first.
    const auto beside = root.getChildFile ("usr/bin/Halvern.vst3");
    ASSERT_TRUE (beside.createDirectory());
    EXPECT_EQ (BundleLocation::find (packaged, folders), beside);

    // A build tree whose bundle is missing does not fall back to an installed one.
    const auto built = scratch.getChildFile ("build/halvern-render_artefacts/Release/halvern-render");
    EXPECT_EQ (BundleLocation::find (built, folders),
               scratch.getChildFile ("build/Halvern_artefacts/Release/VST3/Halvern.vst3"));
    ASSERT_TRUE (scratch.deleteRecursively());
}
