// The main panel's layout and configuration, and the editor window's scaling.

#include "controls/ControlTestSupport.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

namespace
{
using ControlTestSupport::setPlain;

// Builds the real processor with its main panel or its whole editor window and compares what they
// hold with literal pixels, colours and texts. The MainPanel tests each make a panel on a fresh
// processor, setting parameters first where the panel must start from them. The EditorWindow tests
// share a fixture whose processor outlasts the editors opened on it, so the scale_fac_id property
// in its state carries the scale from one editor to the next. Window sizes are the base of 420 by
// 436 times a scale from 1 to 3, and the scale is taken from the height.
TEST (MainPanel, EveryChildAtItsPlace)
{
    Template01AudioProcessor processor;
    HalvernEditorComponent panel (processor);
    // Fatal, because the table below stores this pointer and the loop dereferences it.
    ASSERT_NE (panel.background, nullptr);

    struct Case
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };

    // Bounds are in the panel's own unscaled pixels. Drive and tone meet without a gap: 248 + 47 =
    // 295, where tone begins. The percent and separator labels lie across both halves on purpose,
    // so overlapping rows are no mistake here.
    const Case cases[] = {
        { "background", panel.background.get(), { 0, 0, 420, 436 } },
        { "input", &panel.inputSlider, { 18, 66, 41, 227 } },
        { "output", &panel.outputSlider, { 363, 67, 41, 227 } },
        { "boost", &panel.boostKnob, { 160, 59, 100, 100 } },
        { "frequency", &panel.frequencyKnob, { 75, 153, 94, 94 } },
        { "drive", &panel.driveKnob, { 248, 153, 47, 94 } },
        { "tone", &panel.toneKnob, { 295, 153, 47, 94 } },
        { "percent", &panel.percentLabel, { 248, 192, 94, 55 } },
        { "separator", &panel.separatorLabel, { 248, 153, 94, 94 } },
        { "position", &panel.positionKnob, { 176, 244, 68, 68 } },
        { "position active", &panel.positionActiveDot, { 180, 307, 60, 14 } },
        { "link", &panel.linkButton, { 0, 329, 140, 43 } },
        { "style", &panel.styleBox, { 141, 329, 138, 43 } },
        { "solo", &panel.soloButton, { 280, 329, 140, 43 } },
        { "meter", &panel.levelMeter, { 0, 372, 420, 64 } },
    };

    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 420, 436));
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.name;
        EXPECT_TRUE (c.child->isVisible()) << c.name;
        EXPECT_EQ (c.child->getParentComponent(), &panel) << c.name;
    }
    // A child added to the panel without a row here fails by its type. (The
    // focus mark follows the focused control: its place is PanelFocus's.)
    for (auto* child : panel.getChildren())
    {
        if (child == &panel.focus.mark)
            continue;
        // The match is by address, so a second control of a listed type, even at the same bounds,
        // still counts as unlisted.
        const bool listed =
            std::any_of (std::begin (cases), std::end (cases), [child] (const Case& c) { return c.child == child; });
        EXPECT_TRUE (listed)
            << "the panel has a child of type " << typeid (*child).name() << " (\"" << child->getTitle()
            << "\") with no row in this table (tests/editor/EditorTest.cpp): add its name and its bounds "
            << child->getBounds().toString() << " as its row in editor/PanelTable.h sets them";
    }
    // JUCE paints children in index order, so index 0 is the rearmost.
    EXPECT_EQ (panel.getChildComponent (0), panel.background.get()) << "the artwork lies beneath everything";
    // The percent label overlaps the tone knob and has to come after it in the order, or the knob
    // would be painted over the sign.
    EXPECT_GT (panel.getIndexOfChildComponent (&panel.percentLabel), panel.getIndexOfChildComponent (&panel.toneKnob));
}

// The typed entries' bounds that the panel's table gives the browser's panel
// (tools/panel.json) are where the controls open them.
TEST (MainPanel, ValueEntriesWhereTheTableSays)
{
    Template01AudioProcessor processor;
    // Both values are set before the panel exists, so the sliders are built with them and no later
    // update has to be waited for.
    setPlain (processor, "INPUT_ID", 12.0f);
    setPlain (processor, "OUTPUT_ID", -30.0f);
    HalvernEditorComponent panel (processor);

    int checked = 0;
    for (const auto& row : PanelTable::controls)
    {
        // The row's entry is copied into a JUCE rectangle. A row with no typed entry must have
        // zero width or height, since isEmpty() below decides by that.
        const juce::Rectangle<int> entry (row.entry.x, row.entry.y, row.entry.width, row.entry.height);
        auto& child = panel.child (row.key);
        juce::TextEditor* editor = nullptr;
        // The control's real type picks the branch. A knob's editor already has its bounds while
        // closed, so they are read without opening it; a slider's has to be opened first, and that
        // branch compares and continues by itself. An editor still null after the three casts
        // means a control without a typed entry.
        if (auto* knob = dynamic_cast<TarnRotaryControl*> (&child))
            editor = &knob->valueEditor;
        else if (auto* split = dynamic_cast<TarnRotaryControlSplit*> (&child))
            editor = &split->valueEditor;
        else if (auto* slider = dynamic_cast<TarnSliderControl*> (&child))
        {
            // The band through the thumb's centre, where the entry opens.
            slider->openValueEntry();
            // The table gives a slider's entry relative to the thumb, so its y is shifted by the
            // thumb's position. The cast drops the fraction: a thumb at 101.7 shifts the entry by
            // 101.
            const int thumbY = (int) slider->getPositionOfValue (slider->getValue());
            EXPECT_EQ (slider->valueEditor.getBounds().toString(), entry.translated (0, thumbY).toString()) << row.key;
            ++checked;
            continue;
        }
        if (editor == nullptr)
        {
            EXPECT_TRUE (entry.isEmpty()) << row.key << " has no typed entry: give its row in editor/PanelTable.h none";
            continue;
        }
        EXPECT_EQ (editor->getBounds().toString(), entry.toString())
            << row.key << ": write the entry's bounds into its row in editor/PanelTable.h (.valueEntry)";
        ++checked;
    }
    // Counts by the kind written in the table, while `checked` counts by the component's real
    // type. A row called a knob whose child is some other class leaves the two unequal.
    const auto entries = std::count_if (std::begin (PanelTable::controls), std::end (PanelTable::controls),
                                        [] (const auto& row)
                                        {
                                            return row.kind == PanelTable::Kind::slider ||
                                                   row.kind == PanelTable::Kind::knob ||
                                                   row.kind == PanelTable::Kind::splitKnob;
                                        });
    EXPECT_EQ (checked, entries) << "every knob and slider opens a typed entry";
}

TEST (MainPanel, ControlsAreConfigured)
{
    Template01AudioProcessor processor;
    HalvernEditorComponent panel (processor);

    EXPECT_EQ (panel.boostKnob.look.ringThickness, 24);
    EXPECT_EQ (panel.boostKnob.getTextValueSuffix(), " %");
    // The painted value and the typed entry share one height, so the text keeps its size when the
    // entry opens.
    EXPECT_EQ (panel.boostKnob.look.valueFont.getHeight(), 24.0f);
    EXPECT_EQ (panel.boostKnob.valueEditor.getFont().getHeight(), 24.0f);
    EXPECT_EQ (panel.frequencyKnob.getTextValueSuffix(), " hz");
    EXPECT_EQ (panel.frequencyKnob.look.ringThickness, 21);
    // Side 1 is the right half and side 0 the left, in line with the bounds: tone starts at x 295,
    // drive at 248.
    EXPECT_EQ (panel.toneKnob.look.side, 1);
    EXPECT_EQ (panel.driveKnob.look.side, 0);
    EXPECT_TRUE (panel.positionKnob.look.bipolar);
    EXPECT_EQ (panel.positionKnob.look.ringThickness, 19);
    EXPECT_EQ (panel.inputSlider.look.thumbSize, 27);
    EXPECT_EQ (panel.inputSlider.look.valueLineThickness, 12);
    EXPECT_EQ (panel.inputSlider.valueEditor.findColour (juce::TextEditor::backgroundColourId),
               juce::Colour (0xFF3377C7));
    EXPECT_EQ (panel.levelMeter.litColour, juce::Colour (0xFF8CAFD9));
    EXPECT_EQ (panel.linkButton.getButtonText(), "link");
    EXPECT_EQ (panel.soloButton.getButtonText(), "solo");
    EXPECT_EQ (panel.percentLabel.getText(), "%");
    EXPECT_EQ (panel.separatorLabel.getText(), "|");
    EXPECT_EQ (panel.styleBox.getNumItems(), 4);
    // Item indexes count from 0, so 3 is the last of the four; the ids used for selecting count
    // from 1.
    EXPECT_EQ (panel.styleBox.getItemText (3), "48db");
}

TEST (MainPanel, StyleBoxSelectsThePlainValuePlusOne)
{
    // A combo box in JUCE uses id 0 for "nothing selected", so plain value 0 has to become id 1,
    // and 3 becomes 4.
    for (const auto& [style, id] : { std::pair{ 0.0f, 1 }, std::pair{ 3.0f, 4 }, std::pair{ 1.0f, 2 } })
    {
        // A new processor and panel for each value, so the selection comes from building the panel
        // and not from a change to an open one.
        Template01AudioProcessor processor;
        setPlain (processor, "STYLE_ID", style);
        HalvernEditorComponent panel (processor);
        EXPECT_EQ (panel.styleBox.getSelectedId(), id) << style;
    }
}

TEST (MainPanel, PositionKnobFollowsItsSwitch)
{
    Template01AudioProcessor processor;
    HalvernEditorComponent panel (processor);
    // With the switch at its default the knob starts disabled and its value text is dimmed to
    // 0.65.
    EXPECT_FALSE (panel.positionKnob.isEnabled());
    EXPECT_EQ (panel.positionKnob.look.valueTextAlpha, 0.65f);
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_EQ (panel.getTimerInterval(), 20);

    setPlain (processor, "POSITION_ACTIVE_ID", 1.0f);
    // The timer's next ticks; a loaded machine (a sanitizer build beside other
    // builds) may take longer than a period or two to run them.
    for (int i = 0; i < 100 && ! panel.positionKnob.isEnabled(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The loop above stops as soon as the knob is enabled and gives up after 100 rounds of 20 ms,
    // about two seconds, so a timer that never reacts fails here instead of hanging.
    EXPECT_TRUE (panel.positionKnob.isEnabled()) << "the panel's timer follows the switch";
    EXPECT_EQ (panel.positionKnob.look.valueTextAlpha, 1.0f);
}

TEST (MainPanel, ClicksOnTheLabelsReachTheKnobs)
{
    Template01AudioProcessor processor;
    HalvernEditorComponent panel (processor);
    // getComponentAt() finds nothing in an invisible component, and a panel without a window has
    // not been shown.
    panel.setVisible (true);
    // This point lies inside both labels, which are in front of the knob, so the knob is found
    // only if the labels let the mouse through.
    EXPECT_EQ (panel.getComponentAt (260, 220), &panel.driveKnob);
    EXPECT_EQ (panel.getComponentAt (330, 220), &panel.toneKnob);
    // Drive covers x 248 to 294, so 295 is the first column of tone.
    EXPECT_EQ (panel.getComponentAt (295, 200), &panel.toneKnob) << "on the separator's seam";
}

// GoogleTest makes a new fixture for each test, so no stored scale leaks between tests. Editors
// are locals of the test body and are gone before the processor they refer to.
class EditorWindow : public testing::Test
{
protected:
    // In `editor = open()` the new editor is built before the old one is destroyed, so for a
    // moment two exist on the one processor.
    std::unique_ptr<Template01AudioProcessorEditor> open()
    {
        return std::make_unique<Template01AudioProcessorEditor> (processor);
    }

    // Read afresh from the state at each call; void as long as nothing has written the property.
    juce::var stored() { return processor.parameterManager.treeState.state.getProperty ("scale_fac_id"); }

    Template01AudioProcessor processor;
};

TEST_F (EditorWindow, FirstOpeningIsTheBaseSize)
{
    EXPECT_TRUE (stored().isVoid());
    auto editor = open();
    EXPECT_EQ (editor->getWidth(), 420);
    EXPECT_EQ (editor->getHeight(), 436);
    // Opening the editor is itself what writes the scale, as the property was void just before.
    EXPECT_EQ ((double) stored(), 1.0);
    // The corner ends at 409 + 10 = 419 and 425 + 10 = 435, one pixel inside the window's right
    // and bottom edges.
    EXPECT_EQ (editor->resizeCorner.getBounds(), juce::Rectangle<int> (409, 425, 10, 10));
    EXPECT_EQ (editor->mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 420, 436));
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (EditorWindow, ReopensAtTheStoredScale)
{
    processor.parameterManager.treeState.state.setProperty ("scale_fac_id", 2.0, nullptr);
    auto editor = open();
    EXPECT_EQ (editor->getWidth(), 840);
    EXPECT_EQ (editor->getHeight(), 872);
    // Only the transform enlarges the panel. getBounds() leaves a component's own transform out,
    // which is why the layout numbers stay those of scale 1.
    EXPECT_EQ (editor->mainPanel.getTransform(), juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (editor->mainPanel.getBounds(), juce::Rectangle<int> (0, 0, 420, 436))
        << "the panel keeps its base bounds";

    // The first editor is still open here; the new value takes effect through the editor built
    // next, at 420 × 1.5 = 630 by 436 × 1.5 = 654.
    processor.parameterManager.treeState.state.setProperty ("scale_fac_id", 1.5, nullptr);
    editor = open();
    EXPECT_EQ (editor->getWidth(), 630);
    EXPECT_EQ (editor->getHeight(), 654);
}

TEST_F (EditorWindow, ScaleFollowsTheHeightWithinOneToThree)
{
    auto editor = open();
    struct Case
    {
        int width, height;
        double scale;
    };
    // The height alone gives the scale, which is then limited: 1308 / 436 = 3, 300 / 436 = 0.69
    // becomes 1, and 2000 / 436 = 4.59 becomes 3.
    for (const auto& c :
         { Case{ 1260, 1308, 3.0 }, Case{ 300, 300, 1.0 }, Case{ 2000, 2000, 3.0 }, Case{ 630, 654, 1.5 } })
    {
        editor->setBounds (0, 0, c.width, c.height); // as a host would, past the constrainer
        EXPECT_NEAR ((double) stored(), c.scale, 1e-6) << c.height;
        EXPECT_EQ (editor->mainPanel.getTransform(), juce::AffineTransform::scale ((float) c.scale)) << c.height;
    }
    // The last case left the window at 1.5, so the size for scale 3 is set again before the corner
    // is measured.
    editor->setBounds (0, 0, 1260, 1308);
    EXPECT_EQ (editor->resizeCorner.getBounds(), juce::Rectangle<int> (1228, 1276, 31, 31));

    auto* constrainer = editor->getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 420);
    EXPECT_EQ (constrainer->getMinimumHeight(), 436);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1260);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1308);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 0.9633027, 1e-7);
}

TEST_F (EditorWindow, DraggingTheCornerKeepsTheAspectAndTheLimits)
{
    auto editor = open();
    juce::Component desk; // a parent, so the constrainer needs no screen
    // Larger than the greatest window, 1260 by 1308, so the parent never sets the limit.
    desk.setSize (4000, 4000);
    desk.addAndMakeVisible (*editor);

    // Each call presses anew and does not release. The cases run on one editor, so every drag
    // starts from the size the one before it left.
    const auto drag = [&] (int dx, int dy)
    {
        juce::Component& corner = editor->resizeCorner; // its handlers are public on Component
        const juce::Point<float> down (5.0f, 5.0f);
        corner.mouseDown (ControlTestSupport::mouseAt (corner, down, 1));
        corner.mouseDrag (
            ControlTestSupport::dragEvent (corner, down, down + juce::Point<float> ((float) dx, (float) dy)));
    };
    struct Case
    {
        int dx, dy;
    };
    for (const auto& c :
         { Case{ 300, 40 }, Case{ 0, 200 }, Case{ -150, -10 }, Case{ 5000, 5000 }, Case{ -5000, 0 }, Case{ 123, 456 } })
    {
        drag (c.dx, c.dy);
        const auto w = editor->getWidth(), h = editor->getHeight();
        const auto where = testing::Message() << "drag " << c.dx << "," << c.dy << " gave " << w << "x" << h;
        // The width is a whole number, and one pixel of width changes the ratio by 1/h. At height
        // 500 the exact width is 481.65; 482 / 500 is 0.9640 against 0.9633, well within 0.002.
        EXPECT_NEAR ((double) w / (double) h, 420.0 / 436.0, 1.0 / h) << where;
        EXPECT_GE (w, 420) << where;
        EXPECT_LE (w, 1260) << where;
        EXPECT_GE (h, 436) << where;
        EXPECT_LE (h, 1308) << where;
        EXPECT_NEAR ((double) stored(), h / 436.0, 1e-6) << where;
        // The corner's size and place are truncated to whole pixels, so it may end one pixel short.
        EXPECT_NEAR (editor->resizeCorner.getRight(), w, 1) << where;
        EXPECT_NEAR (editor->resizeCorner.getBottom(), h, 1) << where;
    }
    drag (5000, 5000);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1260, 1308));
    drag (-5000, -5000);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 420, 436));
    // The desk does not own the editor; `editor` still does, so this only detaches it.
    desk.removeChildComponent (editor.get());
}

// A drag moves the mouse a few pixels per event, out and back again, and
// every size on the way is saved as a scale that must reopen at that size.
TEST_F (EditorWindow, DraggingOutAndBackAndReopeningNeverDrifts)
{
    auto editor = open();
    juce::Component desk;
    desk.setSize (4000, 4000);
    desk.addAndMakeVisible (*editor);

    juce::Component& corner = editor->resizeCorner;
    const juce::Point<float> down (5.0f, 5.0f);
    // One press serves the whole series: every offset below is measured from `down`, not from the
    // event before.
    corner.mouseDown (ControlTestSupport::mouseAt (corner, down, 1));

    std::vector<juce::Point<int>> sizes;
    const auto dragTo = [&] (float offset)
    {
        corner.mouseDrag (ControlTestSupport::dragEvent (corner, down, down + juce::Point<float> (offset, offset)));
        sizes.push_back ({ editor->getWidth(), editor->getHeight() });
    };
    // Outward from 0 to 60 in steps of 3.
    for (float offset = 0.0f; offset <= 60.0f; offset += 3.0f)
        dragTo (offset);
    // Back in steps of 7, which meets other sizes than the way out; the last step is -38, already
    // below the base size.
    for (float offset = 60.0f; offset >= -40.0f; offset -= 7.0f)
        dragTo (offset);
    corner.mouseUp (ControlTestSupport::dragEvent (corner, down, down + juce::Point<float> (-40.0f, -40.0f)));
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 420, 436)) << "dragged back below the base size";
    desk.removeChildComponent (editor.get());

    // Every size the drag passed through, 428 × 444 among them, saved and
    // reopened.
    sizes.push_back ({ 428, 444 });
    for (const auto& size : sizes)
    {
        // setSize() does not ask the constrainer, so the size is taken as given and its scale
        // saved. For 428 by 444 that is 444 / 436 = 1.01835, and 420 times it is 427.7: reopening
        // must round, as cutting the fraction would give 427.
        editor->setSize (size.x, size.y);
        EXPECT_EQ (editor->getWidth(), size.x);
        editor = open();
        EXPECT_EQ (juce::Point<int> (editor->getWidth(), editor->getHeight()), size)
            << "saved at " << size.x << "x" << size.y << ", scale " << (double) stored();
    }
}

// A host asks the editor which size it may take, and may ask again with the
// answer: the answer must not move.
TEST_F (EditorWindow, HostSizeChecksAreStable)
{
    auto editor = open();
    for (const auto& requested : { juce::Rectangle<int> (0, 0, 428, 444), juce::Rectangle<int> (0, 0, 431, 440),
                                   juce::Rectangle<int> (0, 0, 900, 700), juce::Rectangle<int> (0, 0, 633, 655),
                                   juce::Rectangle<int> (0, 0, 421, 437), juce::Rectangle<int> (0, 0, 5000, 5000) })
    {
        // Each reopened editor has a constrainer of its own.
        auto* constrainer = editor->getConstrainer();
        auto once = requested;
        // The flags are top, left, bottom, right: a stretch from the bottom right corner. The
        // empty rectangle is the limits argument. checkBounds() changes its first argument in
        // place, hence the copies.
        constrainer->checkBounds (once, editor->getBounds(), {}, false, false, true, true);
        auto twice = once;
        constrainer->checkBounds (twice, editor->getBounds(), {}, false, false, true, true);
        EXPECT_EQ (twice, once) << requested.toString();

        editor->setBounds (once);
        editor = open();
        // The state keeps a scale and no position, so only the sizes are compared.
        EXPECT_EQ (editor->getBounds().withZeroOrigin(), once.withZeroOrigin()) << requested.toString();
    }
}

// A host that gives the editor a size off the aspect (the LV2 wrapper passes
// its window's size on, and Ardour's window grows wider than the editor): a
// wider or taller window keeps the scale the user chose, and the panel is
// always whole and centred in what the host gave.
TEST_F (EditorWindow, ASizeTheHostImposesKeepsTheScaleAndCentresThePanel)
{
    // Spare room is halved, dropping a half pixel: (466 - 420) / 2 = 23, but 49 / 2 gives 24. In
    // the last case the height is the tighter side: 500 / 436 = 1.147, the width 481.65 rounds to
    // 482, and (700 - 482) / 2 = 109.
    const struct
    {
        double scale;
        juce::Rectangle<int> imposed, expected;
    } cases[] = {
        { 1.0, { 0, 0, 466, 436 }, { 23, 0, 420, 436 } },
        { 1.0, { 0, 0, 469, 436 }, { 24, 0, 420, 436 } },
        { 1.0, { 0, 0, 420, 480 }, { 0, 22, 420, 436 } },
        { 1.5, { 0, 0, 700, 654 }, { 35, 0, 630, 654 } },
        // Both axes (the host's window resized by its user): the panel
        // follows with the aspect kept, the largest size that fits.
        { 1.0, { 0, 0, 700, 500 }, { 109, 0, 482, 500 } },
    };
    for (const auto& c : cases)
    {
        processor.parameterManager.treeState.state.setProperty ("scale_fac_id", c.scale, nullptr);
        auto editor = open();
        // Unlike setBounds(), this passes the rectangle through the editor's constrainer, which is
        // what moves and shrinks it.
        editor->setBoundsConstrained (c.imposed);
        EXPECT_EQ (editor->getBounds().toString(), c.expected.toString()) << c.scale << " in " << c.imposed.toString();
        EXPECT_NEAR ((double) stored(), c.expected.getHeight() / 436.0, 1e-6)
            << c.scale << " in " << c.imposed.toString();

        // Given again, the window's own size stays as it is.
        editor->setBoundsConstrained (editor->getBounds());
        EXPECT_EQ (editor->getBounds().toString(), c.expected.toString()) << c.scale << " in " << c.imposed.toString();
    }
}

TEST_F (EditorWindow, NoStoredScaleOpensAWindowOutsideOneToThree)
{
    // Too large, negative and too small numbers, and text. The string "nan" may convert to a NaN,
    // for which every comparison is false, so a check such as x < 1 || x > 3 does not catch it.
    for (const juce::var& bad :
         { juce::var (1e9), juce::var (-2.0), juce::var ("nan"), juce::var ("abc"), juce::var (0.2) })
    {
        processor.parameterManager.treeState.state.setProperty ("scale_fac_id", bad, nullptr);
        auto editor = open();
        EXPECT_GE (editor->getWidth(), 420) << bad.toString();
        EXPECT_LE (editor->getWidth(), 1260) << bad.toString();
        EXPECT_GE (editor->getHeight(), 436) << bad.toString();
        EXPECT_LE (editor->getHeight(), 1308) << bad.toString();
        // Opening must also replace the bad value in the state, not merely ignore it; a NaN left
        // there would fail this comparison.
        EXPECT_GE ((double) stored(), 1.0);
        EXPECT_LE ((double) stored(), 3.0);
    }
}

TEST_F (EditorWindow, TheProcessorCreatesIt)
{
    // createEditor() hands ownership to the caller, so the pointer goes straight into a
    // unique_ptr.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<Template01AudioProcessorEditor*> (editor.get()), nullptr);
}
} // namespace
