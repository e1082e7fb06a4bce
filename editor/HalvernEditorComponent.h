#pragma once

#include "HostKeys.h"
#include "PanelFocus.h"
#include "PanelTable.h"
#include "TarnMeterControl.h"
#include "controls/TarnComboBoxControl.h"
#include "controls/TarnRotaryControl.h"
#include "controls/TarnRotaryControlSplit.h"
#include "controls/TarnSliderControl.h"
#include "controls/TarnToggleButtonControl.h"
#include "controls/TarnToggleDotControl.h"
#include "controls/TopLevelKeyListener.h"
#include "controls/ValueEntryRouter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Template01AudioProcessor;

// The whole interface at its base size of 420 × 436: the artwork and every
// control on it, created, configured, placed, described and wired from the
// panel's table (PanelTable.h). The editor window scales it.
class HalvernEditorComponent : public juce::Component, public juce::Timer
{
public:
    static constexpr int baseWidth = PanelTable::baseWidth;
    static constexpr int baseHeight = PanelTable::baseHeight;

    explicit HalvernEditorComponent (Template01AudioProcessor& processor);
    ~HalvernEditorComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Follows the switches that enable controls (a row's `enabledBy`): the
    // position knob is enabled, and its value drawn at full strength, only
    // while position is active.
    void timerCallback() override;

    // A group titled "Halvern" for assistive technology, holding the
    // controls in the focus order.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    Template01AudioProcessor& audioProcessor;
    std::unique_ptr<juce::Drawable> background;
    // One child per row of PanelTable::controls, in the table's order.
    std::vector<std::unique_ptr<juce::Component>> children;
    // The children by name, for the tests, the tools and the benchmarks.
    TarnSliderControl& inputSlider;
    TarnSliderControl& outputSlider;
    TarnRotaryControl& boostKnob;
    TarnRotaryControl& frequencyKnob;
    TarnRotaryControlSplit& driveKnob;
    TarnRotaryControlSplit& toneKnob;
    TarnRotaryControl& positionKnob;
    TarnToggleDotControl& positionActiveDot;
    TarnComboBoxControl& styleBox;
    TarnToggleButtonControl& linkButton;
    TarnToggleButtonControl& soloButton;
    TarnMeterControl& levelMeter;
    juce::Label& percentLabel;
    juce::Label& separatorLabel;
    ValueEntryRouter valueEntries;
    PanelFocus focus;
    HostKeys hostKeys;
    // The keys that reach the window's top component: an open entry's first,
    // then the focus traversal's, and what neither used goes to the host.
    TopLevelKeyListener topLevelKeys{ *this, { &valueEntries.topLevelKeys(), &focus.topLevelKeys(), &hostKeys } };

    // The child of a row of PanelTable::controls, by its key.
    juce::Component& child (const char* key) const;

private:
    template <typename Control>
    Control& childOf (const char* key) const;
    std::vector<juce::Component*> focusOrder() const;
    void configure (const PanelTable::Control& row, juce::Component& control);
    void applyEnabledSwitches();
    void addBuffered (juce::Component& child);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvernEditorComponent)
};
