#include "EditorSizeConstrainer.h"

#include <algorithm>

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

juce::Rectangle<int> EditorSizeConstrainer::fitInto (const juce::Rectangle<int>& area) const
{
    // One of the window's sizes stays exactly as it is.
    if (sizeForScale (scaleForHeight (area.getHeight())) == juce::Point<int> (area.getWidth(), area.getHeight()))
        return area;

    const double fitting =
        std::min ((double) area.getWidth() / (double) baseWidth, (double) area.getHeight() / (double) baseHeight);
    auto size = sizeForScale (fitting);
    // Rounding can make the fitting size a pixel larger than the area.
    if ((size.x > area.getWidth() || size.y > area.getHeight()) && fitting > minimumScale)
        size = sizeForScale (scaleForHeight (size.y - 1));
    return juce::Rectangle<int> (size.x, size.y)
        .withPosition (area.getX() + std::max (0, (area.getWidth() - size.x) / 2),
                       area.getY() + std::max (0, (area.getHeight() - size.y) / 2));
}

void EditorSizeConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                         const juce::Rectangle<int>& limits, bool isStretchingTop,
                                         bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    // Not a drag of the resize corner: a size the host gives, off the aspect
    // when its own window is wider or taller than the editor. The panel then
    // takes the largest of its sizes that fits, whole and centred in what the
    // host gave, so a wider window never changes the scale the user chose.
    if (! cornerDragging)
    {
        bounds = fitInto (bounds);
        return;
    }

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
