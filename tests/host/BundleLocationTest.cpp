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

// Resolved when the test runs, so the expected paths follow whichever user runs it.
juce::String home (const juce::String& relative)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (relative).getFullPathName();
}
} // namespace

TEST (BundleLocation, SearchOrderFollowsTheProgramsOwnPlace)
{
    struct Case
    {
        const char* program;
        juce::StringArray expected;
    };
    // A program in build/<name>_artefacts/Release gets a single candidate, in Halvern_artefacts
    // under the same configuration. One in a bin folder gets its own folder, then lib/vst3 beside
    // bin, then the rest; that place moves forward and is not listed twice, as /usr/local/lib/vst3
    // shows for /usr/local/bin.
    const Case cases[] = {
        { "/src/halvern/build/halvern-render_artefacts/Release/halvern-render",
          { "/src/halvern/build/Halvern_artefacts/Release/VST3/Halvern.vst3" } },
        { "/src/halvern/build/halvern-inspect_artefacts/Debug/halvern-inspect",
          { "/src/halvern/build/Halvern_artefacts/Debug/VST3/Halvern.vst3" } },
        { "/usr/bin/halvern-render",
          { "/usr/bin/Halvern.vst3", "/usr/lib/vst3/Halvern.vst3", home (".vst3/Halvern.vst3"),
            "/usr/local/lib/vst3/Halvern.vst3" } },
        { "/usr/local/bin/halvern-inspect",
          { "/usr/local/bin/Halvern.vst3", "/usr/local/lib/vst3/Halvern.vst3", home (".vst3/Halvern.vst3"),
            "/usr/lib/vst3/Halvern.vst3" } },
        { "/opt/tools/halvern-render",
          { "/opt/tools/Halvern.vst3", home (".vst3/Halvern.vst3"), "/usr/local/lib/vst3/Halvern.vst3",
            "/usr/lib/vst3/Halvern.vst3" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (paths (BundleLocation::candidates (juce::File (c.program))), c.expected) << c.program;
}

TEST (BundleLocation, FindsTheInstalledBundleAndNamesTheExpectedPlaceWhenNoneExists)
{
    // Only supplies an unused name; the folder appears once createDirectory below makes the bundle
    // and its missing parents.
    const juce::TemporaryFile prefixFile;
    const auto prefix = prefixFile.getFile();
    const auto program = prefix.getChildFile ("bin/halvern-render");
    const auto bundle = prefix.getChildFile ("lib/vst3/Halvern.vst3");
    ASSERT_TRUE (bundle.createDirectory());
    // The program file is never created, so its path alone must lead from bin to lib/vst3.
    EXPECT_EQ (BundleLocation::find (program), bundle);

    // A build tree whose bundle is missing does not fall back to an installed one.
    const auto built = prefix.getChildFile ("build/halvern-render_artefacts/Release/halvern-render");
    EXPECT_EQ (BundleLocation::find (built).getFullPathName(),
               prefix.getChildFile ("build/Halvern_artefacts/Release/VST3/Halvern.vst3").getFullPathName());
    // The temporary file's own clean-up does not remove a folder with contents.
    ASSERT_TRUE (prefix.deleteRecursively());

    // With nothing found, the answer is the second candidate, not /usr/bin/Halvern.vst3. If a
    // bundle were installed here, the same answer would prove nothing about that.
    if (! juce::File ("/usr/lib/vst3/Halvern.vst3").exists())
    {
        EXPECT_EQ (BundleLocation::find (juce::File ("/usr/bin/halvern-render")).getFullPathName(),
                   "/usr/lib/vst3/Halvern.vst3");
    }
}
