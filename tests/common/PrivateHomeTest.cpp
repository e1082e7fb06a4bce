// The test programs run with a home of their own (common/PrivateHome.h): what
// the user installed in the real home never decides a result, and no test
// writes there.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#if ! defined(_WIN32)
#include <pwd.h>
#include <unistd.h>

TEST (TestEnvironment, HomeIsPrivateAndStartsEmpty)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto* account = getpwuid (getuid());
    ASSERT_NE (account, nullptr);
    EXPECT_NE (home, juce::File (account->pw_dir))
        << "the test program runs in the real home: give its main() a PrivateHome (tests/common/PrivateHome.h)";
    EXPECT_TRUE (home.getFileName().startsWith ("halvern-test-home-")) << home.getFullPathName();
    EXPECT_FALSE (home.getChildFile (".vst3").exists());
    EXPECT_FALSE (home.getChildFile (".lv2").exists());
    EXPECT_EQ (juce::String (std::getenv ("XDG_CONFIG_HOME")), home.getChildFile (".config").getFullPathName());
}
#endif
