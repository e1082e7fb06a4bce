// The panel without a mouse: what assistive technology reads from each
// control (role, title, value, range), changes made through it, and the
// keyboard: Tab order, the keys of each control, the focus mark.
//
// The handlers exist only for a panel on the desktop, so the panel opens in
// a real window (common/WindowTestMain.cpp gives it a display).

#include "editor/HalvernEditorComponent.h"
#include "editor/PanelTable.h"
#include "engine/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace
{
// Counts each parameter's change gestures, as a host sees them.
struct GestureCounter : juce::AudioProcessorListener
{
    // This override and the next are pure virtual in the listener interface, so both must exist
    // even though only the gesture callbacks matter here.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    // Keyed by the processor's parameter index. Reading through [] gives 0 for a parameter that
    // saw no gesture, so a missing gesture shows up as a failed comparison with the expected
    // count.
    std::map<int, int> begun, ended;
};

// Each test gets a new fixture, so every parameter starts at its default. Several tests rely on
// that, for example the texts in defaultTexts and the switches that must first turn on.
class PanelWithoutMouse : public testing::Test
{
protected:
    void SetUp() override
    {
        // Listening begins before the panel exists, so gestures made while it is built or set up
        // would be counted too. Tests that compare counts clear the maps first.
        processor.addListener (&gestures);
        panel = std::make_unique<HalvernEditorComponent> (processor);
        panel->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        panel->setVisible (true);
        panel->toFront (true);
        // A fatal failure here makes gtest skip the test body but still run TearDown.
        ASSERT_NE (panel->getPeer(), nullptr);
        // The window's own focus arrives asynchronously and moves the
        // keyboard focus when it does: the keys start after it.
        // (The peer reads the X focus directly; the framework hands the
        // keyboard focus to the panel only once it has handled the focus
        // event, so wait for that too.)
        for (int i = 0; i < 200 && ! (panel->getPeer()->isFocused() && panel->hasKeyboardFocus (true)); ++i)
            pump (10);
        // The loop above ends on success or after 200 rounds of 10 ms, about two seconds. This
        // separates a window that never became active from a later failure in the keys themselves.
        ASSERT_TRUE (panel->getPeer()->isFocused()) << "the test window never got the X focus";
        // The focus rests on the panel itself, not on a control, so the first Tab of a test must
        // lead to the first control of the order.
        focusOn (*panel);
    }

    void TearDown() override
    {
        // The panel was built on the processor and must go first. The listener is then taken off
        // while both the processor and the counter still exist.
        panel.reset();
        processor.removeListener (&gestures);
    }

    // Runs the message loop for the given time so that posted events, focus notifications and
    // repaints are delivered. It must be called on the message thread.
    static void pump (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    bool press (const juce::KeyPress& key)
    {
        // The key enters at the window, as a real one does, and the framework passes it to
        // whichever component has the focus. The result says whether anything took the key; false
        // means it is left for the host.
        const bool used = panel->getPeer()->handleKeyPress (key);
        // The result is already stored. This only lets the asynchronous effects of the key arrive
        // before the caller looks at the panel.
        pump (10);
        return used;
    }

    // The mark follows the focus on the framework's asynchronous focus
    // notification: what it shows once that has arrived.
    juce::Component* markOnceSettled (juce::Component* expected)
    {
        // Waits up to 100 rounds of 10 ms. If nullptr is expected and nothing is marked yet, it
        // returns at once, so callers checking for no mark pump first to give a late mark time to
        // appear.
        for (int i = 0; i < 100 && panel->focus.markedControl() != expected; ++i)
            pump (10);
        // Returns what is marked in the end, not whether it matched, so that the caller's
        // comparison can report the control that really has the mark.
        return panel->focus.markedControl();
    }

    // Gives `c` the keyboard focus and makes sure it keeps it: the window's
    // own focus events arrive asynchronously and may hand the focus back to
    // the panel a moment after a grab (on a slow, sanitized build).
    void focusOn (juce::Component& c)
    {
        // Kept for five polls in a row: the stray events are drained by then.
        for (int i = 0, kept = 0; i < 100 && kept < 5; ++i)
        {
            // Five polls in a row, 20 ms apart, have to find the focus on `c`. If it is lost after
            // three good polls, the count returns to 0 and the focus is grabbed again. After 100
            // rounds the function returns without reporting, so a caller that depends on the focus
            // checks it itself.
            if (juce::Component::getCurrentlyFocusedComponent() != &c)
            {
                kept = 0;
                c.grabKeyboardFocus();
            }
            else
            {
                ++kept;
            }
            // Pumping after the grab as well as after a good poll lets a pending window event take
            // the focus away now, where the next round notices it, and not in the middle of a
            // test.
            pump (20);
        }
    }

    // The value in the parameter's own units, such as 170 for the frequency, not the host's 0 to
    // 1. The ID must exist, since the returned pointer is used unchecked.
    float plain (const char* id) { return processor.parameterManager.treeState.getRawParameterValue (id)->load(); }

    void setPlain (const char* id, float value)
    {
        auto* p = processor.parameterManager.treeState.getParameter (id);
        // The host call takes a normalised value, so the plain one is converted first. No begin or
        // end of a gesture is sent here, so preparing a value this way adds nothing to the gesture
        // counts.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        pump();
    }

    // The position in the table serves as the index the listener receives, so the table and the
    // processor must list the parameters in the same order. An unknown ID gives -1.
    int indexOf (const char* id) const
    {
        // Comparing through juce::String compares the characters; comparing two const char
        // pointers would only compare addresses.
        for (int i = 0; i < ParameterTable::count; ++i)
            if (juce::String (ParameterTable::parameters[i].id) == id)
                return i;
        return -1;
    }

    // The controls in the order the panel hands them to Tab, with the
    // parameter each is bound to ("" for the meter).
    struct Place
    {
        // Not owned: it points into the panel and is valid only while the panel exists.
        juce::Component* control;
        const char* parameterID;
    };

    // Written out by hand so that the panel's own focus order is checked against an independent
    // list. The tests index into it and walk it by position, so a new control must go in at its
    // exact place.
    std::vector<Place> readingOrder()
    {
        auto& p = *panel;
        return { { &p.inputSlider, ParameterIds::input },     { &p.boostKnob, ParameterIds::boost },
                 { &p.outputSlider, ParameterIds::output },   { &p.frequencyKnob, ParameterIds::frequency },
                 { &p.driveKnob, ParameterIds::drive },       { &p.toneKnob, ParameterIds::tone },
                 { &p.positionKnob, ParameterIds::position }, { &p.positionActiveDot, ParameterIds::positionActive },
                 { &p.linkButton, ParameterIds::link },       { &p.styleBox, ParameterIds::style },
                 { &p.soloButton, ParameterIds::solo },       { &p.levelMeter, "" } };
    }

    static juce::String describe (juce::Component* c)
    {
        // The null case matters because the framework reports no focused component as nullptr.
        // Without a title, the dynamic type's name is given, which still tells the controls apart
        // in a failure message.
        return c == nullptr                 ? juce::String ("nothing")
               : c->getTitle().isNotEmpty() ? c->getTitle()
                                            : typeid (*c).name();
    }

    // Members are destroyed in reverse order, so the panel must stay declared after the processor
    // it refers to.
    Template01AudioProcessor processor;
    GestureCounter gestures;
    std::unique_ptr<HalvernEditorComponent> panel;
};

juce::String roleName (juce::AccessibilityRole role)
{
    // Used only for the printed table. A role not listed here appears with its number and does not
    // fail a test.
    const std::map<juce::AccessibilityRole, const char*> names{
        { juce::AccessibilityRole::slider, "slider" },
        { juce::AccessibilityRole::toggleButton, "toggle button" },
        { juce::AccessibilityRole::comboBox, "combo box" },
        { juce::AccessibilityRole::progressBar, "progress bar" },
        { juce::AccessibilityRole::group, "group" }
    };
    const auto found = names.find (role);
    return found != names.end() ? juce::String (found->second) : "other (" + juce::String ((int) role) + ")";
}

// What each kind of parameter is to assistive technology, and its default's
// text as the panel shows it.
juce::AccessibilityRole expectedRole (ParameterTable::TextKind kind)
{
    // There is no default branch, so a compiler can warn when a new kind is added without a role.
    // Until then such a kind falls through to unspecified and its role check fails.
    switch (kind)
    {
        case ParameterTable::TextKind::number:
            return juce::AccessibilityRole::slider;
        case ParameterTable::TextKind::onOff:
            return juce::AccessibilityRole::toggleButton;
        case ParameterTable::TextKind::slope:
            return juce::AccessibilityRole::comboBox;
    }
    return juce::AccessibilityRole::unspecified;
}

// Keyed by parameter ID. The meter has no parameter and is checked in its own branch of the test
// below.
const std::map<juce::String, juce::String> defaultTexts{
    { "INPUT_ID", "0.0 db" }, { "OUTPUT_ID", "0.0 db" }, { "BOOST_ID", "0 %" },     { "FREQUENCY_ID", "170 hz" },
    { "DRIVE_ID", "50 %" },   { "TONE_ID", "50 %" },     { "POSITION_ID", "0 ms" }, { "POSITION_ACTIVE_ID", "off" },
    { "STYLE_ID", "12db" },   { "LINK_ID", "off" },      { "SOLO_ID", "off" },
};

// Reads every control through its handler while all parameters are at their defaults, prints the
// result as a table, and compares it with the parameter and panel tables.
TEST_F (PanelWithoutMouse, EveryControlTellsItsRoleTitleValueAndRange)
{
    auto* group = panel->getAccessibilityHandler();
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getRole(), juce::AccessibilityRole::group);
    EXPECT_EQ (group->getTitle(), "Halvern");

    std::cout << "control            role           title            value        range\n";
    for (const auto& place : readingOrder())
    {
        auto* handler = place.control->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << describe (place.control) << " has no accessibility handler";
        auto* value = handler->getValueInterface();
        ASSERT_NE (value, nullptr) << describe (place.control) << " exposes no value";
        // Only a control with a numeric range gives a valid one; for the others the printed table
        // shows a dash.
        const auto range = value->getRange();
        std::cout << juce::String (place.parameterID).paddedRight (' ', 19)
                  << roleName (handler->getRole()).paddedRight (' ', 15) << handler->getTitle().paddedRight (' ', 17)
                  << value->getCurrentValueAsString().paddedRight (' ', 13)
                  << (range.isValid()
                          ? juce::String (range.getMinimumValue()) + " .. " + juce::String (range.getMaximumValue()) +
                                " step " + juce::String (range.getInterval())
                          : juce::String ("-"))
                  << "\n";

        // Controls must hang directly under the panel's group, or a screen reader would not
        // present them as parts of it.
        EXPECT_EQ (handler->getParent(), group) << describe (place.control) << " is not inside the panel's group";
        EXPECT_FALSE (handler->getHelp().isEmpty()) << describe (place.control) << " has no help text";

        // An empty ID marks the meter, which is read-only and has no row in the parameter table.
        if (*place.parameterID == 0)
        {
            EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::progressBar);
            EXPECT_EQ (handler->getTitle(), "Harmonics level");
            EXPECT_TRUE (value->isReadOnly());
            // No audio runs in this test, so both sides stay under the meter's lowest reading.
            EXPECT_EQ (value->getCurrentValueAsString(), "left below -48 db, right below -48 db");
            // Peaks other than zero are planted first; otherwise the check after the press would
            // pass even if the press did nothing.
            panel->levelMeter.peakIndex = { 30, 12 };
            // invoke returns false when the handler has no such action, so this also proves that
            // the press action is registered.
            ASSERT_NE (handler->getActions().invoke (juce::AccessibilityActionType::press), false);
            EXPECT_EQ (panel->levelMeter.peakIndex, (std::array<int, 2>{ 0, 0 })) << "press clears the peaks";
            // The checks below look up a parameter row, which the meter lacks.
            continue;
        }

        // The result is dereferenced at once, so every ID in readingOrder() other than the empty
        // one must have a row in the table.
        const auto& row = *ParameterTable::find (place.parameterID);
        const auto* access = PanelTable::forParameter (place.parameterID);
        ASSERT_NE (access, nullptr) << row.id << " has no row in editor/PanelTable.h";
        EXPECT_EQ (handler->getRole(), expectedRole (row.text)) << row.id;
        EXPECT_EQ (handler->getTitle(), juce::String (row.name)) << row.id;
        EXPECT_EQ (handler->getHelp(), juce::String (access->help)) << row.id;
        const auto text = defaultTexts.find (row.id);
        // Has to be fatal, because the next check dereferences the iterator.
        ASSERT_NE (text, defaultTexts.end())
            << row.id
            << " has no text at its default in defaultTexts (tests/editor/AccessibilityTest.cpp): a control "
               "was added: add what a screen reader hears at the default";
        EXPECT_EQ (value->getCurrentValueAsString(), text->second) << row.id;
        // The bounds must equal the table's exactly, while the interval is compared with a small
        // tolerance.
        if (row.text == ParameterTable::TextKind::number)
        {
            ASSERT_TRUE (range.isValid()) << row.id;
            EXPECT_EQ (range.getMinimumValue(), (double) row.start) << row.id;
            EXPECT_EQ (range.getMaximumValue(), (double) row.end) << row.id;
            EXPECT_NEAR (range.getInterval(), (double) row.step, 1e-6) << row.id;
        }
    }
}

// A change through a handler reaches the parameter as one host gesture, as a
// mouse change does.
TEST_F (PanelWithoutMouse, ChangesThroughTheHandlersReachTheParameterAsOneGesture)
{
    setPlain (ParameterIds::positionActive, 1.0f); // the position knob takes changes only while active
    // The cases below expect exactly one gesture per parameter, and the maps are cleared only
    // here. That works because each parameter appears in the list once.
    gestures.begun.clear();
    gestures.ended.clear();

    // `change` acts through the handler alone, `expected` is the parameter's plain value
    // afterwards, and `text` is what the same handler must then read out.
    struct Case
    {
        const char* id;
        std::function<void (juce::AccessibilityHandler&)> change;
        float expected;
        const char* text;
    };
    // The value is captured by copy because the returned function runs long after setTo has ended.
    const auto setTo = [] (double v)
    { return [v] (juce::AccessibilityHandler& h) { h.getValueInterface()->setValue (v); }; };
    const auto toggle = [] (juce::AccessibilityHandler& h)
    { h.getActions().invoke (juce::AccessibilityActionType::toggle); };
    // The order matters: position is changed while it is active, and only then does the toggle
    // switch positionActive from 1 to 0. The cases also cover text without a unit ("6" reads back
    // as "6.0 db") and both the toggle and press actions.
    const Case cases[] = {
        { ParameterIds::input, setTo (-12.5), -12.5f, "-12.5 db" },
        { ParameterIds::output, [] (auto& h) { h.getValueInterface()->setValueAsString ("6"); }, 6.0f, "6.0 db" },
        { ParameterIds::boost, setTo (40.0), 40.0f, "40 %" },
        { ParameterIds::frequency, setTo (90.0), 90.0f, "90 hz" },
        { ParameterIds::drive, setTo (75.0), 75.0f, "75 %" },
        { ParameterIds::tone, setTo (20.0), 20.0f, "20 %" },
        { ParameterIds::position, setTo (-30.0), -30.0f, "-30 ms" },
        { ParameterIds::positionActive, toggle, 0.0f, "off" },
        { ParameterIds::style, setTo (3.0), 3.0f, "48db" },
        { ParameterIds::link, toggle, 1.0f, "on" },
        { ParameterIds::solo, [] (auto& h) { h.getActions().invoke (juce::AccessibilityActionType::press); }, 1.0f,
          "on" },
    };

    for (const auto& c : cases)
    {
        // Finds the control by its parameter ID, so the cases need not follow the reading order.
        juce::Component* control = nullptr;
        for (const auto& place : readingOrder())
            if (juce::String (place.parameterID) == c.id)
                control = place.control;
        ASSERT_NE (control, nullptr) << c.id << " has no control in the reading order";
        auto* handler = control->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << c.id;

        c.change (*handler);
        pump();
        const int index = indexOf (c.id);
        EXPECT_EQ (plain (c.id), c.expected) << c.id;
        EXPECT_EQ (gestures.begun[index], 1) << c.id << ": one gesture begins";
        EXPECT_EQ (gestures.ended[index], 1) << c.id << ": and ends";
        EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), c.text) << c.id;
        // Among these cases only link and solo read "on". For them the state flag must agree with
        // the text, as assistive technology may use either.
        if (std::string (c.text) == "on")
        {
            EXPECT_TRUE (handler->getCurrentState().isChecked()) << c.id;
        }
    }
}

// Every child of the panel is either a control with a handler, a title and
// a place in the focus order, or decorative and hidden from assistive
// technology.
TEST_F (PanelWithoutMouse, NoChildIsLeftOutOfTheOrderUnlessItIsDecorative)
{
    const auto order = readingOrder();
    // Fatal, because the loop below indexes both lists with the same number.
    ASSERT_EQ (panel->focus.order().size(), order.size())
        << "a control was added to editor/PanelTable.h: add it (panel->child (\"its key\") and its parameter ID) to "
           "readingOrder() in tests/editor/AccessibilityTest.cpp, at its place in the focus order";
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ (panel->focus.order()[i], order[i].control)
            << "place " << i + 1 << " of the focus order holds " << describe (panel->focus.order()[i]) << ", not "
            << describe (order[i].control);

    for (auto* child : panel->getChildren())
    {
        // Membership decides which rule applies: a control in the order needs a title and a
        // handler, any other child must have no handler at all.
        const bool inOrder =
            std::find (panel->focus.order().begin(), panel->focus.order().end(), child) != panel->focus.order().end();
        if (inOrder)
        {
            EXPECT_TRUE (child->getTitle().isNotEmpty()) << describe (child) << " has no title";
            EXPECT_NE (child->getAccessibilityHandler(), nullptr) << describe (child) << " has no handler";
        }
        else
        {
            EXPECT_EQ (child->getAccessibilityHandler(), nullptr)
                << describe (child) << " is neither in the focus order nor hidden from assistive technology "
                << "(setAccessible (false) for decoration, else a place in PanelFocus's order)";
        }
    }

    // The handler tree lists the controls in the same order.
    std::vector<juce::Component*> children;
    for (auto* h : panel->getAccessibilityHandler()->getChildren())
        children.push_back (&h->getComponent());
    std::vector<juce::Component*> expected;
    // A disabled control is not expected among the handler's children, although focus.order()
    // keeps its place. The position knob is such a case while Position is off.
    for (const auto& place : order)
        if (place.control->isEnabled())
            expected.push_back (place.control);
    EXPECT_EQ (children, expected);
}

TEST_F (PanelWithoutMouse, TabWalksTheControlsInReadingOrderAndWraps)
{
    // With Position off the knob would be skipped and the walk would fall one control short.
    setPlain (ParameterIds::positionActive, 1.0f);
    const auto order = readingOrder();

    int presses = 0;
    for (const auto& place : order)
    {
        // Each Tab must count as used, or the host would receive it and could move the focus out
        // of the panel.
        ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::tabKey)));
        ++presses;
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), place.control)
            << "Tab " << presses << " should reach " << describe (place.control) << ", reached "
            << describe (juce::Component::getCurrentlyFocusedComponent());
        EXPECT_EQ (markOnceSettled (place.control), place.control)
            << "the focus mark is on " << describe (place.control);
    }
    std::cout << presses << " presses of Tab reach all " << order.size() << " controls\n";

    // The walk ended on the last control, the meter. Tab now goes to the input slider, Shift-Tab
    // back to the meter, and a second Shift-Tab to the solo button, place 10 counted from 0.
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), order.front().control) << "Tab wraps to the first";
    press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), order.back().control) << "Shift-Tab wraps to the last";
    press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), order[order.size() - 2].control);

    // With Position off its knob is skipped: Tab goes from the control
    // before it to the one after it.
    setPlain (ParameterIds::positionActive, 0.0f);
    pump (50);
    // The index is searched for, not written down, so that it follows changes to readingOrder().
    // Today it is 6: the focus starts on the tone knob at 5 and must land on the position dot at
    // 7.
    const auto position =
        (size_t) (std::find_if (order.begin(), order.end(),
                                [this] (const Place& p) { return p.control == &panel->positionKnob; }) -
                  order.begin());
    // Keeps both neighbours within the list. If the knob were not found, the index would equal the
    // size and the second condition would fail.
    ASSERT_TRUE (position > 0 && position + 1 < order.size());
    focusOn (*order[position - 1].control);
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), order[position + 1].control)
        << "Tab from " << describe (order[position - 1].control) << " should skip the position knob";
}

// The keys of each knob and slider, in the steps of the panel's table (editor/PanelTable.h), each
// change one gesture; keys the panel does not use go on to the host.
TEST_F (PanelWithoutMouse, KeysMoveKnobsAndSlidersByTheirSteps)
{
    setPlain (ParameterIds::positionActive, 1.0f);
    const auto shift = juce::ModifierKeys::shiftModifier;

    struct Key
    {
        juce::KeyPress key;
        const char* what;
    };
    // The sequence reaches both ends and returns to the default twice. End is pressed again before
    // Backspace because Delete has already restored the default, and without that move Backspace
    // could not show its effect.
    const Key keys[] = {
        { juce::KeyPress (juce::KeyPress::upKey), "up" },
        { juce::KeyPress (juce::KeyPress::rightKey), "right" },
        { juce::KeyPress (juce::KeyPress::downKey, shift, 0), "shift-down" },
        { juce::KeyPress (juce::KeyPress::pageUpKey), "page up" },
        { juce::KeyPress (juce::KeyPress::leftKey), "left" },
        { juce::KeyPress (juce::KeyPress::pageDownKey), "page down" },
        { juce::KeyPress (juce::KeyPress::endKey), "end" },
        { juce::KeyPress (juce::KeyPress::homeKey), "home" },
        { juce::KeyPress (juce::KeyPress::deleteKey), "delete" },
        { juce::KeyPress (juce::KeyPress::endKey), "end" },
        { juce::KeyPress (juce::KeyPress::backspaceKey), "backspace" },
    };

    for (const auto& place : readingOrder())
    {
        const auto* row = ParameterTable::find (place.parameterID);
        // Skips the meter, which has no row, and the switches and the style box, whose keys have
        // their own test.
        if (row == nullptr || row->text != ParameterTable::TextKind::number)
            continue;
        const auto* control = PanelTable::forParameter (place.parameterID);
        ASSERT_NE (control, nullptr) << row->id << " has no row in editor/PanelTable.h";
        const auto* access = &control->keys;
        const int index = indexOf (row->id);

        // Start away from the ends so that no step is clamped.
        const float start = row->defaultValue == row->start || row->defaultValue == row->end
                                ? row->start + 3.0f * access->largeStep
                                : row->defaultValue;
        // When the default lies at an end of the range, the start is three large steps above the
        // lower end. The steps tried before End then have room in both directions.
        setPlain (row->id, start);

        focusOn (*place.control);
        pump (20);
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), place.control)
            << row->id << ": the focus went to " << describe (juce::Component::getCurrentlyFocusedComponent());
        // Cleared after the value is set and the focus has settled, so that only the keys below
        // are counted.
        gestures.begun.clear();
        gestures.ended.clear();

        float expected = start;
        // One entry per key, at the same index as in `keys`; a key added there needs its value
        // here. With, say, a start of 50 and steps of 1, 0.1 and 10 the values run 51, 52, 51.9,
        // 61.9, 60.9, 50.9, then go to the ends and the default.
        const float after[] = { start + access->step,
                                start + 2 * access->step,
                                start + 2 * access->step - access->fineStep,
                                start + 2 * access->step - access->fineStep + access->largeStep,
                                start + access->step - access->fineStep + access->largeStep,
                                start + access->step - access->fineStep,
                                row->end,
                                row->start,
                                row->defaultValue,
                                row->end,
                                row->defaultValue };
        int changes = 0;
        for (size_t k = 0; k < std::size (keys); ++k)
        {
            EXPECT_TRUE (press (keys[k].key)) << row->id << " " << keys[k].what;
            expected = after[k];
            // The tolerance absorbs rounding from adding steps and from converting between plain
            // and normalised values.
            EXPECT_NEAR (plain (row->id), expected, 1e-4) << row->id << " after " << keys[k].what;
            // Counted for each key even if the value stays the same, as when Home is followed by
            // Delete and the default is the lower end. A key is one gesture either way.
            ++changes;
        }
        EXPECT_EQ (gestures.begun[index], changes) << row->id << ": one gesture per key";
        EXPECT_EQ (gestures.ended[index], changes) << row->id;

        // Keys of the host: nothing changes and the key is not taken.
        const float before = plain (row->id);
        EXPECT_FALSE (press (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'))) << row->id << " ctrl-s";
        EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0))) << row->id;
        EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::spaceKey))) << row->id << " space (the host's play)";
        // Compared exactly: a key that is not taken must not touch the value at all.
        EXPECT_EQ (plain (row->id), before) << row->id;
    }
}

TEST_F (PanelWithoutMouse, ReturnOpensTheEntryWithItsTextSelectedAndEscapeLeavesTheValue)
{
    auto& knob = panel->frequencyKnob;
    focusOn (knob);
    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (knob.valueEditor.isVisible()) << "Return opens the typed value entry";
    // The entry holds the bare number, without the unit that the accessible text "170 hz" carries.
    EXPECT_EQ (knob.valueEditor.getText(), "170");
    // The range is half open, so 0 to 3 covers all three digits, and the first typed character
    // replaces the old text.
    EXPECT_EQ (knob.valueEditor.getHighlightedRegion(), juce::Range<int> (0, 3)) << "its text is selected";

    // The characters go in through the window one by one, so they reach the entry only if opening
    // it also moved the keyboard focus there. "9" replaces the selected 170 and "5" follows it.
    for (const char c : std::string ("95"))
        press (juce::KeyPress (c, 0, (juce::juce_wchar) c));
    press (juce::KeyPress (juce::KeyPress::returnKey));
    pump (50);
    EXPECT_FALSE (knob.valueEditor.isVisible());
    EXPECT_EQ (plain (ParameterIds::frequency), 95.0f) << "typed digits and Return commit";
    // The keyboard goes on from the knob (where the window's late focus
    // events leave it alone).
    focusOn (knob);
    press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (knob.valueEditor.isVisible());
    for (const char c : std::string ("300"))
        press (juce::KeyPress (c, 0, (juce::juce_wchar) c));
    // 300 has been typed but not committed, so the parameter must still hold the 95 from the first
    // entry.
    press (juce::KeyPress (juce::KeyPress::escapeKey));
    pump (50);
    EXPECT_FALSE (knob.valueEditor.isVisible()) << "Escape closes the entry";
    EXPECT_EQ (plain (ParameterIds::frequency), 95.0f) << "and leaves the value";

    auto& slider = panel->outputSlider;
    focusOn (slider);
    press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (slider.valueEditor.isVisible());
    // A slider at 0 shows one decimal, again without its unit.
    EXPECT_EQ (slider.valueEditor.getText(), "0.0");
    // Minus sign and decimal point are typed too, so the entry must accept both.
    for (const char c : std::string ("-7.5"))
        press (juce::KeyPress (c, 0, (juce::juce_wchar) c));
    press (juce::KeyPress (juce::KeyPress::returnKey));
    pump (50);
    EXPECT_EQ (plain (ParameterIds::output), -7.5f);
}

TEST_F (PanelWithoutMouse, SpaceAndReturnSwitchAndArrowsStepThroughStyle)
{
    struct Case
    {
        juce::Component* control;
        const char* id;
    };
    const Case switches[] = { { &panel->positionActiveDot, ParameterIds::positionActive },
                              { &panel->linkButton, ParameterIds::link },
                              { &panel->soloButton, ParameterIds::solo } };
    for (const auto& s : switches)
    {
        focusOn (*s.control);
        // Cleared for each switch, so the count of 2 below stands for one Space and one Return.
        gestures.begun.clear();
        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::spaceKey))) << s.id;
        EXPECT_EQ (plain (s.id), 1.0f) << s.id << ": Space switches on";
        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::returnKey))) << s.id;
        // Space and Return both toggle. Since each switch starts off, the pair also leaves it off
        // for the steps that follow.
        EXPECT_EQ (plain (s.id), 0.0f) << s.id << ": Return switches off";
        EXPECT_EQ (gestures.begun[indexOf (s.id)], 2) << s.id << ": one gesture each";
        EXPECT_FALSE (press (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 'z'))) << s.id;
    }

    focusOn (panel->styleBox);
    // The style starts at index 1. Down gives 2, Right 3, and another Down stays at 3; then Up 2,
    // Left 1, Up 0, and a last Up stays at 0. The ends hold and do not wrap around.
    const float expected[] = { 2.0f, 3.0f, 3.0f, 2.0f, 1.0f, 0.0f, 0.0f };
    const int codes[] = { juce::KeyPress::downKey, juce::KeyPress::rightKey, juce::KeyPress::downKey,
                          juce::KeyPress::upKey,   juce::KeyPress::leftKey,  juce::KeyPress::upKey,
                          juce::KeyPress::upKey };
    for (size_t i = 0; i < std::size (codes); ++i)
    {
        press (juce::KeyPress (codes[i]));
        pump (30);
        EXPECT_EQ (plain (ParameterIds::style), expected[i]) << "key " << i + 1;
    }

    focusOn (panel->levelMeter);
    // Planted so that clearing them is a visible change.
    panel->levelMeter.peakIndex = { 20, 20 };
    EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (panel->levelMeter.peakIndex, (std::array<int, 2>{ 0, 0 })) << "Return on the meter clears the peaks";
}

// The mark shows around the focused control while the keyboard is in use,
// goes with a click and comes back with the next key; drawn, it changes the
// picture only around that control, at 1× and 2×.
TEST_F (PanelWithoutMouse, TheFocusMarkFollowsTheKeyboardAndIsDrawnAroundItsControl)
{
    // Renders the whole panel, not just one control, so that a mark drawn in the wrong place is
    // also caught.
    const auto picture = [this] (float scale)
    { return panel->createComponentSnapshot (panel->getLocalBounds(), true, scale); };
    setPlain (ParameterIds::positionActive, 1.0f);
    pump (50);
    // With the focus on the panel itself no control is marked, which makes the two pictures below
    // the baseline. Position is already on, so its knob can take the focus and looks the same in
    // all pictures.
    focusOn (*panel);
    pump();
    const juce::Image plain1 = picture (1.0f), plain2 = picture (2.0f);

    for (const auto& place : readingOrder())
    {
        press (juce::KeyPress (juce::KeyPress::tabKey));
        // Fatal, because the picture comparison means nothing unless this control carries the
        // mark.
        ASSERT_EQ (markOnceSettled (place.control), place.control)
            << describe (place.control) << "; the focus is on "
            << describe (juce::Component::getCurrentlyFocusedComponent());

        for (const float scale : { 1.0f, 2.0f })
        {
            const auto withMark = picture (scale);
            const auto& without = scale == 1.0f ? plain1 : plain2;
            // The control's bounds plus the mark's margin, in image pixels. With, say, a margin of
            // 4, a control from x 100 to 150 allows 96 to 154 at 1x and 192 to 308 at 2x.
            const auto allowed = place.control->getBounds().expanded (PanelFocus::markMargin).toFloat() * scale;
            int changed = 0, outside = 0;
            for (int y = 0; y < withMark.getHeight(); ++y)
                for (int x = 0; x < withMark.getWidth(); ++x)
                    if (withMark.getPixelAt (x, y) != without.getPixelAt (x, y))
                    {
                        // The control itself may repaint (a focused value
                        // editor, a live meter): only the mark's frame counts.
                        ++changed;
                        // One more pixel on each side allows for soft edges where the outline
                        // falls between pixels.
                        if (! allowed.expanded (1.0f).contains ((float) x, (float) y))
                            ++outside;
                    }
            // The threshold grows with the scale, 40 pixels at 1x and 80 at 2x, because an outline
            // covers more pixels in the larger picture.
            EXPECT_GT (changed, (int) (40 * scale))
                << describe (place.control) << " at " << scale << "x: no mark drawn";
            EXPECT_EQ (outside, 0) << describe (place.control) << " at " << scale << "x: drawn off its control";
        }
    }

    // A click hides it; the next key brings it back.
    auto* peer = panel->getPeer();
    const auto t = juce::Time::currentTimeMillis();
    // Must lie on bare panel. If a layout change puts a control here, the click would operate that
    // control as well.
    const juce::Point<float> background (210.0f, 25.0f);
    // Left button down here, then the same point with no button 5 ms later: together the window
    // sees them as one click.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, background,
                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, t);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, background, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, t + 5);
    pump();
    EXPECT_EQ (markOnceSettled (nullptr), nullptr) << "a click hides the mark";

    // The focus is moved by code, after a click as the last input. Focus alone must not bring the
    // mark back.
    focusOn (panel->linkButton);
    pump();
    EXPECT_EQ (markOnceSettled (nullptr), nullptr) << "focus given by a click shows no mark";
    // Space also toggles the link parameter, but only the return of the mark is checked here.
    press (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (markOnceSettled (&panel->linkButton), &panel->linkButton) << "the next key shows it again";
}
} // namespace
