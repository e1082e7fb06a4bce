#include "TarnMeterControl.h"

#include "controls/PanelStyle.h"

#include <cmath>

TarnMeterControl::TarnMeterControl (ValueSetter& levelSource)
    : unlitColour (PanelStyle::meterUnlit())
    , litColour (PanelStyle::accent())
    , peakColour (PanelStyle::meterPeak())
    , majorLabelColour (PanelStyle::lightGrey())
    , minorLabelColour (majorLabelColour.withAlpha ((juce::uint8) 0x99))
    , source (levelSource)
{
    peakIndex = { 0, 0 };
    startTimer (20);
}

TarnMeterControl::~TarnMeterControl() = default;

int TarnMeterControl::tickIndex (float normalisedLevel)
{
    return (int) std::nearbyint ((double) normalisedLevel * 48.0);
}

void TarnMeterControl::mouseDown (const juce::MouseEvent&)
{
    peakIndex = { 0, 0 };
}

void TarnMeterControl::mouseDoubleClick (const juce::MouseEvent&)
{
    peakIndex = { 0, 0 };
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
        if (i != 0 && i == peakIndex[(size_t) channel])
            return peakColour;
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
