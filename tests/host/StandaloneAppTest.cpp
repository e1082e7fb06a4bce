// The standalone app on a machine without audio hardware: it must start, stay
// up and show the editor. Run on a private Xvfb display with its own home
// folder, so its saved device settings never touch the user's.

#include "PanelLandmarks.h"
#include "ScreenCapture.h"
#include "common/XvfbServer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

TEST (StandaloneApp, StartsWithoutAudioHardwareAndShowsTheEditor)
{
    const XvfbServer display;
    ASSERT_TRUE (display.running()) << "Xvfb could not be started";

    const auto home = juce::File::createTempFile ("halvern-standalone-home");
    ASSERT_TRUE (home.createDirectory());

    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray{ "env", "HOME=" + home.getFullPathName(), HALVERN_STANDALONE_APP },
                            juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    auto* window = ScreenCapture::findWindowNamed ("Halvern", 20000);
    juce::Thread::sleep (1500); // the first paint, and any device dialogue it might raise
    const auto image = ScreenCapture::grabWindow (window);
    const bool stillRunning = app.isRunning();
    app.kill();
    const auto output = app.readAllProcessOutput();
    home.deleteRecursively();

    ASSERT_NE (window, nullptr) << "no window titled Halvern appeared\n" << output;
    EXPECT_TRUE (stillRunning) << output;
    ASSERT_TRUE (image.isValid());
    ASSERT_GE (image.getWidth(), 420);
    ASSERT_GE (image.getHeight(), 436);

    // The panel fills the bottom of the window, under the app's title bar.
    expectPanelLandmarks (image, { (image.getWidth() - 420) / 2, image.getHeight() - 436 }, 1);

    if (const auto* folder = std::getenv ("HALVERN_SCREENSHOT_DIR"))
    {
        const auto file = juce::File (folder).getChildFile ("standalone.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
    }
}
