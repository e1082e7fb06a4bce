// The built bundles' editor in a real window: halvern-editor-host opens it
// through JUCE's VST3 host layer, halvern-foreign-host embeds it into a plain
// X window as a host without JUCE does, on a private Xvfb display, and both
// read it back from the screen.

#include "EditorInHostWindow.h"
#include "PanelLandmarks.h"
#include "engine/ParameterTable.h"

TEST_F (EditorInHostWindow, OpensAtBaseSizeAndShowsThePanelOnScreen)
{
    const auto image = screenshot ("editor.png", {}, { 420, 436 });
    expectPanelLandmarks (image, {}, 1);
}

TEST_F (EditorInHostWindow, HostResizeToDoubleShowsThePanelScaledNotStretched)
{
    const auto single = screenshot ("editor.png", {}, { 420, 436 });
    const auto twice = screenshot ("editor@2x.png", { "--size", "840x872" }, { 840, 872 });
    expectPanelLandmarks (twice, {}, 2);
    ASSERT_TRUE (single.isValid() && twice.isValid());

    // Averaged 2x2 down, the 2x picture is the 1x one, apart from the edges
    // of lettering and rings drawn at twice the resolution.
    double difference = 0.0;
    for (int y = 0; y < 436; ++y)
        for (int x = 0; x < 420; ++x)
        {
            int sum[3] = {};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    const auto c = twice.getPixelAt (2 * x + dx, 2 * y + dy);
                    sum[0] += c.getRed();
                    sum[1] += c.getGreen();
                    sum[2] += c.getBlue();
                }
            const auto c = single.getPixelAt (x, y);
            difference += std::abs (sum[0] / 4.0 - c.getRed()) + std::abs (sum[1] / 4.0 - c.getGreen()) +
                          std::abs (sum[2] / 4.0 - c.getBlue());
        }
    EXPECT_LT (difference / (420.0 * 436.0 * 3.0), 2.0);
}

TEST_F (EditorInHostWindow, HostSizesKeepTheAspectAndTheLimits)
{
    const struct
    {
        const char* requested;
        juce::Point<int> expected;
    } cases[] = {
        { "840x872", { 840, 872 } },     { "630x654", { 630, 654 } },     { "200x200", { 420, 436 } },
        { "5000x5000", { 1260, 1308 } }, { "1260x1308", { 1260, 1308 } },
    };
    for (const auto& c : cases)
    {
        const auto result = run ({ "--size", c.requested });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_EQ (result.size ("opened"), juce::Point<int> (420, 436)) << result.output;
        EXPECT_EQ (result.size ("resized"), c.expected) << c.requested << "\n" << result.output;
    }

    // A size off the aspect ratio comes back on it.
    const auto result = run ({ "--size", "900x700" });
    const auto size = result.size ("resized");
    EXPECT_NEAR (size.x * 436.0 / 420.0, size.y, 1.0) << result.output;
    EXPECT_TRUE (size.x >= 420 && size.x <= 1260) << result.output;
}

TEST_F (EditorInHostWindow, ScaleSurvivesReopeningAndASessionReload)
{
    // Whole and odd scales: a window reopens at exactly the size it was left.
    for (const auto* size : { "840x872", "428x444", "631x655" })
    {
        const auto result = run ({ "--size", size, "--reopen" });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        const auto resized = result.size ("resized");
        EXPECT_EQ (resized, result.size ("reopened")) << size << "\n" << result.output;
        EXPECT_EQ (resized, result.size ("restored")) << size << "\n" << result.output;
    }
    EXPECT_EQ (run ({ "--size", "840x872", "--reopen" }).size ("reopened"), juce::Point<int> (840, 872));
    EXPECT_EQ (run ({ "--size", "428x444", "--reopen" }).size ("reopened"), juce::Point<int> (428, 444));
}

// A factory preset is sound settings: loaded while the editor is open at
// 1.5×, it leaves the editor's size alone, for the open window, the window
// reopened after it and a session saved after it and reloaded.
TEST_F (EditorInHostWindow, FactoryPresetKeepsTheEditorSize)
{
    const juce::File preset (HALVERN_PRESETS_DIR "/vst3/Bass Guitar.vstpreset");
    ASSERT_TRUE (preset.existsAsFile()) << preset.getFullPathName();
    const auto result = run ({ "--size", "630x654", "--preset", preset.getFullPathName(), "--reopen" });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("preset Bass Guitar")) << result.output;
    const juce::String chosen ("630, 654");
    EXPECT_EQ (result.size ("resized").toString(), chosen) << result.output;
    EXPECT_EQ (result.size ("reopened").toString(), chosen) << "reopened after the preset\n" << result.output;
    EXPECT_EQ (result.size ("restored").toString(), chosen) << "a session saved after the preset\n" << result.output;
}

// Run under AddressSanitizer in the sanitizer build, where a use after free
// or a leak in opening and closing makes the program fail.
TEST_F (EditorInHostWindow, OpensAndClosesFiftyTimesWhileAudioRuns)
{
    const auto result = run ({ "--audio", "--cycles", "50" });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("cycles 50")) << result.output;
    EXPECT_GT (result.output.fromFirstOccurrenceOf ("audio blocks ", false, false).getIntValue(), 10) << result.output;
}

// Typed value entry with the editor embedded, as a host that is not built on
// JUCE embeds it: a plain X window, the host's own event loop, the X focus on
// the host's window, input synthesised through XTest; through VST3 and LV2.
// A toolkit host may also take the focus back whenever the plug-in's window
// takes it, at once or a little later; the entry must work either way,
// committed by Return or by a click elsewhere.
namespace
{
struct TypedEntryCase
{
    const char* param;
    const char* at; // the value's middle, in editor pixels
    const char* typed;
    const char* commit;
    int focusTakenBackAfterMs; // the host keeps the focus, taking it back this much later; -1: it does not
};

void expectTypedEntryWorks (const char* format, const char* bundle, std::initializer_list<TypedEntryCase> cases)
{
    for (const auto& c : cases)
    {
        juce::StringArray args{ HALVERN_FOREIGN_HOST,
                                "--format",
                                format,
                                "--plugin",
                                bundle,
                                "--param",
                                c.param,
                                "--at",
                                c.at,
                                "--type",
                                c.typed,
                                "--commit",
                                c.commit };
        if (c.focusTakenBackAfterMs >= 0)
            args.addArray ({ "--host-keeps-focus", juce::String (c.focusTakenBackAfterMs) });
        const auto result = runProcess (args, 120000);
        const auto param = juce::String (c.param) + " " + c.typed + "\n";
        const auto what = juce::String (format) + " " + c.param + " " + c.typed + " " + c.commit +
                          (c.focusTakenBackAfterMs >= 0
                               ? " (host takes the focus back after " + juce::String (c.focusTakenBackAfterMs) + " ms)"
                               : juce::String()) +
                          "\n" + result.output;

        EXPECT_EQ (result.exitCode, 0) << what;
        EXPECT_TRUE (result.output.contains ("opened 420x436")) << what;
        // The typed value reached the parameter and the host (VST3: the
        // component handler's edit; LV2: the UI's write of the control port).
        EXPECT_TRUE (result.output.contains ("edit " + param)) << what;
        EXPECT_TRUE (result.output.contains ("value " + param)) << what;
        // The entry closed: further keys change nothing, and the window shows
        // what a freshly opened editor shows.
        EXPECT_TRUE (result.output.contains ("after-more-typing " + param)) << what;
        const auto difference = result.output.fromFirstOccurrenceOf ("difference ", false, false).getDoubleValue();
        EXPECT_TRUE (result.output.contains ("difference ") && difference < 0.02) << what;
    }
}
} // namespace

TEST_F (EditorInHostWindow, TypedValueEntryWorksInAForeignHostWindowThroughVst3)
{
    expectTypedEntryWorks ("vst3", HALVERN_BUILD_BUNDLE,
                           { { "Frequency", "122,200", "250", "return", -1 },
                             { "Frequency", "122,200", "250", "return", 0 },
                             { "Frequency", "122,200", "64", "click", 0 },
                             { "Frequency", "122,200", "250", "return", 150 },
                             { "Drive", "277,200", "75", "click", -1 },
                             { "Drive", "277,200", "75", "return", 150 },
                             { "Mix", "210,109", "40", "click", 150 } });
}

TEST_F (EditorInHostWindow, TypedValueEntryWorksInAForeignHostWindowThroughLv2)
{
    expectTypedEntryWorks ("lv2", HALVERN_LV2_BUNDLE,
                           { { "Frequency", "122,200", "250", "return", -1 },
                             { "Frequency", "122,200", "250", "return", 0 },
                             { "Drive", "277,200", "75", "click", 150 } });
}

// The editor's own resize corner dragged with synthesised input in a host's
// plain X window, the host following the editor's requests to resize: a
// drag back below the base size ends at it, and every size left reopens at
// exactly that size.
TEST_F (EditorInHostWindow, CornerDragsInAForeignHostWindowNeverDrift)
{
    for (const auto* format : { "vst3", "lv2" })
    {
        const auto* bundle = juce::String (format) == "vst3" ? HALVERN_BUILD_BUNDLE : HALVERN_LV2_BUNDLE;
        const auto runDrag = [&] (juce::StringArray drag)
        {
            juce::StringArray args{ HALVERN_FOREIGN_HOST, "--format", format, "--plugin", bundle };
            args.addArray (drag);
            return Result{ runProcess (args, 120000) };
        };

        const auto back = runDrag ({ "--drag-out", "520,540", "--drag-back", "300,300" });
        EXPECT_EQ (back.exitCode, 0) << format << "\n" << back.output;
        EXPECT_EQ (back.size ("dragged"), juce::Point<int> (524, 544)) << format << "\n" << back.output;
        EXPECT_EQ (back.size ("released"), juce::Point<int> (420, 436)) << format << "\n" << back.output;
        EXPECT_EQ (back.size ("reopened"), juce::Point<int> (420, 436)) << format << "\n" << back.output;

        for (const auto* out : { "430,445", "437,452", "441,456", "700,700" })
        {
            const auto result = runDrag ({ "--drag-out", out });
            const auto released = result.size ("released");
            EXPECT_EQ (result.exitCode, 0) << format << " " << out << "\n" << result.output;
            EXPECT_GT (released.x, 420) << format << " " << out << "\n" << result.output;
            EXPECT_EQ (result.size ("reopened"), released) << format << " " << out << "\n" << result.output;
        }
    }
}

// A host that imposes a wider or taller window on the LV2 editor, as Ardour
// does when the strip above the editor grows (Position active shows
// "50.00 ms" and the window is 466 px wide, "Phone Speaker" 469 px): the
// user's scale stays as it was (1x here), the panel stays whole and centred,
// and the editor reopens at its own size.
TEST_F (EditorInHostWindow, ImposedSizeKeepsTheScaleAndThePanelWhole)
{
    const struct
    {
        const char* imposed;
        const char* offset;
    } cases[] = { { "466,436", "23,0" }, { "469,436", "24,0" }, { "420,480", "0,22" } };
    for (const auto& c : cases)
    {
        const auto result = Result{ runProcess (
            { HALVERN_FOREIGN_HOST, "--format", "lv2", "--plugin", HALVERN_LV2_BUNDLE, "--impose", c.imposed },
            120000) };
        const auto what = juce::String ("imposed ") + c.imposed + "\n" + result.output;
        const auto field = [&] (const juce::String& name)
        {
            return result.output.fromFirstOccurrenceOf ("\n" + name + " ", false, false)
                .upToFirstOccurrenceOf ("\n", false, false);
        };
        EXPECT_EQ (result.exitCode, 0) << what;
        EXPECT_EQ (result.size ("imposed").toString(), juce::String (c.imposed).replace (",", ", ")) << what;
        EXPECT_EQ (field ("panel-offset"), juce::String (c.offset)) << "the 1x panel whole and centred\n" << what;
        EXPECT_LT (field ("panel-difference").getDoubleValue(), 1.0) << what;
        EXPECT_EQ (field ("scale"), juce::String ("1.0")) << "the scale in the saved state\n" << what;
        EXPECT_EQ (result.size ("reopened").toString(), juce::String ("420, 436")) << what;
    }
}

TEST_F (EditorInHostWindow, BadArgumentsAreRefused)
{
    for (const auto* bad : { "--size", "--cycles", "--frobnicate" })
    {
        const auto result = run ({ bad, "x" });
        EXPECT_EQ (result.exitCode, 2) << bad << "\n" << result.output;
    }
}

// What a VST3 host (one without JUCE) reads of each parameter: Style a list
// of its four slopes (VST3 kIsList, 3 steps), which hosts show as a menu, the
// switches two steps, the rest continuous; nothing else a list.
TEST_F (EditorInHostWindow, Vst3HostSeesStyleAsAListAndTheSwitchesAsTwoSteps)
{
    const auto result = runProcess (
        { HALVERN_FOREIGN_HOST, "--format", "vst3", "--plugin", HALVERN_BUILD_BUNDLE, "--keys", "Tab" }, 120000);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    for (const auto& p : ParameterTable::parameters)
    {
        const auto kind = p.text == ParameterTable::TextKind::slope   ? "steps 3 list 1"
                          : p.text == ParameterTable::TextKind::onOff ? "steps 1 list 0"
                                                                      : "steps 0 list 0";
        EXPECT_TRUE (result.output.contains ("parameter " + juce::String (p.name) + " " + kind + "\n"))
            << p.name << " should be " << kind << "\n"
            << result.output;
    }
}
