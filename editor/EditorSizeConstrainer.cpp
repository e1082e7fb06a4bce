#include "EditorSizeConstrainer.h"

EditorSizeConstrainer::EditorSizeConstrainer (int width, int height, double minimum, double maximum)
    : baseWidth (width)
    , baseHeight (height)
    , minimumScale (minimum)
    , maximumScale (maximum)
{
    setSizeLimits (sizeForScale (minimum).x, sizeForScale (minimum).y, sizeForScale (maximum).x,
                   sizeForScale (maximum).y);
    setFixedAspectRatio ((double) baseWidth / (double) baseHeight);
}

double EditorSizeConstrainer::scaleForHeight (int height) const
{
    return juce::jlimit (minimumScale, maximumScale, (double) height / (double) baseHeight);
}

juce::Point<int> EditorSizeConstrainer::sizeForScale (double scale) const
{
    const double s = juce::jlimit (minimumScale, maximumScale, scale);
    return { juce::roundToInt ((double) baseWidth * s), juce::roundToInt ((double) baseHeight * s) };
}

void EditorSizeConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                         const juce::Rectangle<int>& limits, bool isStretchingTop,
                                         bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    // A size that is already one of the window's sizes stays as it is: the
    // aspect ratio's own rounding could move it by a pixel, and a host that
    // checks a size again must get the same size back.
    if (bounds.getWidth() != sizeForScale (scaleForHeight (bounds.getHeight())).x ||
        bounds.getHeight() != sizeForScale (scaleForHeight (bounds.getHeight())).y)
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom, isStretchingRight);

    const auto size = sizeForScale (scaleForHeight (bounds.getHeight()));
    const int right = bounds.getRight(), bottom = bounds.getBottom();
    bounds.setSize (size.x, size.y);
    if (isStretchingLeft)
        bounds.setX (right - size.x);
    if (isStretchingTop)
        bounds.setY (bottom - size.y);
}
