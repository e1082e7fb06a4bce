#pragma once

#include "HostKeys.h"
#include "PanelFocus.h"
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

class Template01AudioProcessor;

// The whole interface at its base size of 420 × 436: the artwork and every
// control on it, configured and placed. The editor window scales it.
class HalvernEditorComponent : public juce::Component, public juce::Timer
{
public:
    static constexpr int baseWidth = 420;
    static constexpr int baseHeight = 436;

    explicit HalvernEditorComponent (Template01AudioProcessor& processor);
    ~HalvernEditorComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Follows the position switch: the position knob is enabled, and its
    // value drawn at full strength, only while position is active.
    void timerCallback() override;

    // A group titled "Halvern" for assistive technology, holding the
    // controls in the focus order.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    Template01AudioProcessor& audioProcessor;
    std::unique_ptr<juce::Drawable> background;
    TarnSliderControl inputSlider;
    TarnSliderControl outputSlider;
    TarnRotaryControl boostKnob;
    TarnRotaryControl frequencyKnob;
    TarnRotaryControlSplit driveKnob;
    TarnRotaryControlSplit toneKnob;
    TarnRotaryControl positionKnob;
    TarnToggleDotControl positionActiveDot;
    TarnComboBoxControl styleBox;
    TarnToggleButtonControl linkButton;
    TarnToggleButtonControl soloButton;
    TarnMeterControl levelMeter;
    juce::Label percentLabel;
    juce::Label separatorLabel;
    ValueEntryRouter valueEntries;
    PanelFocus focus;
    HostKeys hostKeys;
    // The keys that reach the window's top component: an open entry's first,
    // then the focus traversal's, and what neither used goes to the host.
    TopLevelKeyListener topLevelKeys{ *this, { &valueEntries.topLevelKeys(), &focus.topLevelKeys(), &hostKeys } };

private:
    void applyPositionSwitch();
    void addBuffered (juce::Component& child);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvernEditorComponent)
};
