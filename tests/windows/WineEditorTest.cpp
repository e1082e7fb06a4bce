// The Windows app's editor under Wine in a real window on a private Xvfb
// display, beside the Linux app's on the same display: the layout and the
// artwork are the same. Text is drawn by GDI in MinGW builds (no DirectWrite)
// and may differ slightly, so pixels may differ only in few, small places.
//
// Mouse input is not tested here: a click sent as X input (XTest, through
// xdotool) on a switch reaches Wine, which delivers WM_LBUTTONDOWN and
// WM_LBUTTONUP to the editor's window at the right client position, with
// GetCursorPos and the window's rectangle agreeing (traced with
// WINEDEBUG=+event,+message,+cursor,+x11drv), and with or without a pause
// between press and release, and with nothing modal open; yet the switch
// stayed off, also once the window had been covered and uncovered, which
// makes Wine ask the app to paint it anew. What stops the click lies past
// Wine's event path, in how JUCE's Windows window handles it under Wine.

#include "PanelLandmarks.h"
#include "ScreenCapture.h"
#include "common/XvfbServer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
constexpr int panelWidth = 420, panelHeight = 436;

struct Shown
{
    juce::Image panel;
    bool stillRunning = false;
    juce::String output;
};

// Starts the app, reads its window back from the screen once it has painted,
// and stops it. The panel fills the bottom of the window.
Shown showApp (const juce::StringArray& command, int timeoutMs, int settleMs)
{
    Shown shown;
    juce::ChildProcess app;
    if (! app.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        shown.output = "could not start " + command.joinIntoString (" ");
        return shown;
    }

    int windowProcess = 0;
    if (auto* window = ScreenCapture::findWindowNamed ("Halvern", timeoutMs))
    {
        windowProcess = ScreenCapture::windowProcessId (window);
        juce::Thread::sleep (settleMs);
        const auto image = ScreenCapture::grabWindow (window);
        if (image.isValid() && image.getWidth() >= panelWidth && image.getHeight() >= panelHeight)
            shown.panel = image.getClippedImage (
                { (image.getWidth() - panelWidth) / 2, image.getHeight() - panelHeight, panelWidth, panelHeight });
    }
    shown.stillRunning = app.isRunning();
    if (windowProcess > 0 && windowProcess != getpid())
        kill (windowProcess, SIGKILL);
    app.kill();
    shown.output = app.readAllProcessOutput();
    return shown;
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

void save (const juce::Image& image, const juce::String& name)
{
    if (const auto* folder = std::getenv ("HALVERN_SCREENSHOT_DIR"))
    {
        const auto file = juce::File (folder).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
    }
}
} // namespace

TEST (WineEditor, WindowsAppShowsTheSameEditorAsTheLinuxApp)
{
    const auto* prefix = std::getenv ("WINEPREFIX");
    ASSERT_NE (prefix, nullptr) << "run through scripts/test-windows.sh, which makes a Wine prefix";
    const auto windowsApp = juce::File (prefix).getChildFile ("drive_c/Program Files/Tarn Audio/Halvern/Halvern.exe");
    ASSERT_TRUE (windowsApp.existsAsFile()) << windowsApp.getFullPathName();

    const XvfbServer display;
    ASSERT_TRUE (display.running()) << "Xvfb could not be started";

    const auto home = juce::File::createTempFile ("halvern-wine-editor-home");
    ASSERT_TRUE (home.createDirectory());
    const auto linux = showApp ({ "env", "HOME=" + home.getFullPathName(), HALVERN_STANDALONE_APP }, 20000, 1500);
    home.deleteRecursively();

    // Wine starts slowly the first time in a prefix; the editor's first paint
    // follows its timer.
    const auto windows = showApp ({ "env", "WINEDEBUG=-all", "wine", windowsApp.getFullPathName() }, 90000, 4000);

    ASSERT_TRUE (linux.panel.isValid()) << "no Linux app window\n" << linux.output;
    ASSERT_TRUE (windows.panel.isValid()) << "no Windows app window under Wine\n" << windows.output;
    EXPECT_TRUE (linux.stillRunning) << linux.output;
    EXPECT_TRUE (windows.stillRunning) << windows.output;
    save (linux.panel, "editor-linux.png");
    save (windows.panel, "editor-wine.png");

    // The artwork's known colours at their places in both.
    {
        SCOPED_TRACE ("Linux");
        expectPanelLandmarks (linux.panel, {}, 1);
    }
    {
        SCOPED_TRACE ("Windows under Wine");
        expectPanelLandmarks (windows.panel, {}, 1);
    }

    // Pixel by pixel: differences only where text is drawn. Averaged over
    // 12 x 12 blocks, every block matches: the layout is the same.
    juce::Image difference (juce::Image::RGB, panelWidth, panelHeight, true);
    int differing = 0;
    for (int y = 0; y < panelHeight; ++y)
        for (int x = 0; x < panelWidth; ++x)
        {
            const auto d = channelDistance (linux.panel.getPixelAt (x, y), windows.panel.getPixelAt (x, y));
            difference.setPixelAt (x, y, juce::Colour::greyLevel ((float) d / 255.0f));
            differing += d > 48 ? 1 : 0;
        }
    save (difference, "editor-difference.png");

    const auto fraction = (double) differing / (double) (panelWidth * panelHeight);
    EXPECT_LT (fraction, 0.005) << differing << " pixels differ clearly";

    constexpr int block = 12;
    int worstBlock = 0;
    for (int by = 0; by + block <= panelHeight; by += block)
        for (int bx = 0; bx + block <= panelWidth; bx += block)
        {
            int sum[2][3] = {};
            for (int y = by; y < by + block; ++y)
                for (int x = bx; x < bx + block; ++x)
                {
                    const juce::Colour c[2] = { linux.panel.getPixelAt (x, y), windows.panel.getPixelAt (x, y) };
                    for (int i = 0; i < 2; ++i)
                    {
                        sum[i][0] += c[i].getRed();
                        sum[i][1] += c[i].getGreen();
                        sum[i][2] += c[i].getBlue();
                    }
                }
            for (int ch = 0; ch < 3; ++ch)
                worstBlock = std::max (worstBlock, std::abs (sum[0][ch] - sum[1][ch]) / (block * block));
        }
    EXPECT_LT (worstBlock, 16) << "a 12 x 12 block's mean colour differs by " << worstBlock;
    std::cout << "Windows editor against Linux: " << differing << " pixels differ clearly ("
              << juce::String (100.0 * fraction, 2) << " %), worst 12 x 12 block mean differs by " << worstBlock
              << "\n";
}
