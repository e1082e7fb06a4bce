#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor window's sizes: one size for each scale, the base size times
// the scale rounded to whole pixels, with the scale read back from the
// height. Every size the window can take is one of these, so a size reached
// by dragging, saved as its scale and reopened is the same size to the
// pixel, and dragging back below the base size lands exactly on it. A size
// the host gives (anything but a drag of the resize corner) that is off the
// aspect keeps the panel whole: it takes the largest size that fits, centred.
class EditorSizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    EditorSizeConstrainer (int baseWidth, int baseHeight, double minimumScale, double maximumScale);

    // The scale of a window this high, within the limits.
    double scaleForHeight (int height) const;

    // The window's size at this scale (clamped into the limits).
    juce::Point<int> sizeForScale (double scale) const;

    // Set while the user drags the editor's resize corner.
    void setCornerDragging (bool dragging) { cornerDragging = dragging; }

    // The largest of the window's sizes that fits into `area`, centred in it
    // (at the top-left where the area is smaller than the 1x size).
    juce::Rectangle<int> fitInto (const juce::Rectangle<int>& area) const;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    const int baseWidth, baseHeight;
    const double minimumScale, maximumScale;
    bool cornerDragging = false;
};
