// The standalone app's --version and --help, as the other programs answer
// them: printed and done, exit 0, without a display, a window or a settings
// file.

#include "common/RunProcess.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

TEST (StandaloneCommandLine, VersionAndHelpPrintWithoutADisplayOrTheSettingsFile)
{
    struct Case
    {
        juce::StringArray args;
        // Compared with the whole first line of output, so "usage: halvern" followed by more text
        // on that line fails.
        juce::String firstLine;
    };
    const Case cases[] = {
        { { "--version" }, "halvern " HALVERN_VERSION },
        { { "--help" }, "usage: halvern" },
        { { "-h" }, "usage: halvern" },
    };

    // createTempFile only picks an unused name; the folder is made below. All cases share it, so
    // the checks after the loop catch a file left by any run.
    const auto home = juce::File::createTempFile ("halvern-standalone-home");
    ASSERT_TRUE (home.createDirectory());
    for (const auto& c : cases)
    {
        juce::StringArray command{ "env", "-u", "DISPLAY", "HOME=" + home.getFullPathName(), HALVERN_STANDALONE_APP };
        command.addArray (c.args);
        const auto result = runProcess (command, 10000);
        const auto what = c.args.joinIntoString (" ");
        EXPECT_EQ (result.exitCode, 0) << what << ": " << result.output;
        // An index past the end of a StringArray gives an empty string, so a run that prints
        // nothing fails here without crashing.
        EXPECT_EQ (juce::StringArray::fromLines (result.output)[0], c.firstLine) << what << ": " << result.output;
        EXPECT_FALSE (result.output.contains ("display")) << what << " looked for a display: " << result.output;
    }
    // Hidden entries are skipped in this count, so .config needs its own check below.
    EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               0);
    EXPECT_FALSE (home.getChildFile (".config").exists()) << "the settings folder was made";
    home.deleteRecursively();
}
