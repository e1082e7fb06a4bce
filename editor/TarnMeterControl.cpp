/*
 * Draws a two-channel level meter on a row of ticks and holds the highest tick each channel has
 * reached. The timer only asks for a repaint; paint does the work, reading the source, raising the
 * held peaks and choosing a colour for each tick. Peaks therefore rise only when a paint happens.
 * Mouse, keyboard and the accessibility press action all end in resetPeaks, which asks for no
 * repaint itself, so the next timer tick shows the result. levelText reads the source afresh and
 * ignores the held peaks.
 */
#include "TarnMeterControl.h"

#include "controls/PanelStyle.h"

#include <cmath>

// minorLabelColour is made from majorLabelColour, so majorLabelColour must stay declared before it
// in the class.
TarnMeterControl::TarnMeterControl (ValueSetter& levelSource)
    : unlitColour (PanelStyle::meterUnlit())
    , litColour (PanelStyle::accent())
    , peakColour (PanelStyle::meterPeak())
    , majorLabelColour (PanelStyle::lightGrey())
    , minorLabelColour (majorLabelColour.withAlpha ((juce::uint8) 0x99))
    , source (levelSource)
{
    peakIndex = { 0, 0 };
    setWantsKeyboardFocus (true);
    startTimer (20);
}

TarnMeterControl::~TarnMeterControl() = default;

int TarnMeterControl::tickIndex (float normalisedLevel)
{
    // In the default rounding mode a half goes to the even neighbour: 0.09375 gives 4.5 and tick
    // 4, 0.15625 gives 7.5 and tick 8.
    return (int) std::nearbyint ((double) normalisedLevel * 48.0);
}

void TarnMeterControl::mouseDown (const juce::MouseEvent&)
{
    resetPeaks();
}

void TarnMeterControl::mouseDoubleClick (const juce::MouseEvent&)
{
    resetPeaks();
}

bool TarnMeterControl::keyPressed (const juce::KeyPress& key)
{
    // KeyPress equality includes the modifiers, so Shift+Space is not consumed here.
    if (key != juce::KeyPress (juce::KeyPress::spaceKey) && key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;

    resetPeaks();
    return true;
}

juce::String TarnMeterControl::levelText()
{
    const auto channelText = [this] (int channel)
    {
        // Clamped to keep the spoken figure on the scale: 0.75 reads as -12.0 db, 1 or more as 0.0
        // db.
        const float level = juce::jlimit (0.0f, 1.0f, source.getNormalizedValue (channel));
        if (level <= 0.0f)
            return juce::String ("below -48 db");
        return juce::String ((double) level * 48.0 - 48.0, 1) + " db";
    };
    return "left " + channelText (0) + ", right " + channelText (1);
}

namespace
{
class MeterLevel : public juce::AccessibilityTextValueInterface
{
public:
    explicit MeterLevel (TarnMeterControl& m)
        : meter (m)
    {
    }

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return meter.levelText(); }
    void setValueAsString (const juce::String&) override {}

private:
    TarnMeterControl& meter;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> TarnMeterControl::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::progressBar,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { resetPeaks(); }),
        juce::AccessibilityHandler::Interfaces{ std::make_unique<MeterLevel> (*this) });
}

void TarnMeterControl::resized() {}

void TarnMeterControl::timerCallback()
{
    repaint();
}

void TarnMeterControl::paint (juce::Graphics& g)
{
    const int h = getHeight();
    const int levels[2] = { tickIndex (source.getNormalizedValue (0)), tickIndex (source.getNormalizedValue (1)) };
    for (int c = 0; c < 2; ++c)
        peakIndex[(size_t) c] = juce::jmax (peakIndex[(size_t) c], levels[c]);

    const auto colourOf = [this, &levels] (int channel, int i)
    {
        // Tested first, so the peak shows over a lit tick; index 0 is excluded, so cleared peaks
        // leave no mark.
        if (i != 0 && i == peakIndex[(size_t) channel])
            return peakColour;
        // Level 0 leaves even tick 0 unlit, while level 3 lights ticks 0 to 3.
        if (levels[channel] == 0 || i > levels[channel])
            return unlitColour;
        return litColour;
    };

    for (int i = 0; i < numTicks; ++i)
    {
        const float x = 17.0f + 8.0f * (float) i;
        float length = 8.0f;

        if (i % 6 == 0)
        {
            g.setFont (font);
            g.setColour (i == 0 || i == 24 || i == 48 ? majorLabelColour : minorLabelColour);
            g.drawText (juce::String (i), juce::Rectangle<float> (x - 15.0f, (float) (h / 2 - 10), 30.0f, 20.0f),
                        juce::Justification::centred, true);
            length = 13.0f;
        }

        g.setColour (colourOf (0, i));
        g.drawLine (x, 2.0f, x, length + 2.0f);
        g.drawLine (x + 1.0f, 2.0f, x + 1.0f, length + 2.0f);

        g.setColour (colourOf (1, i));
        g.drawLine (x, (float) h - 2.0f, x, (float) h - length - 2.0f);
        g.drawLine (x + 1.0f, (float) h - 2.0f, x + 1.0f, (float) h - length - 2.0f);
    }
}
