/*
 * Renders a component into an off-screen image, compares the resulting colours, builds mouse
 * events and accesses parameters by plain value. A test typically sets a value, paints, and
 * samples pixels with the tolerance, or hands an event straight to a control's mouse handler
 * without any window.
 */
#pragma once

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Helpers for drawing controls into images and poking them as a user would.
namespace ControlTestSupport
{
inline juce::Image paint (juce::Component& c)
{
    // The component needs its size before this. The image starts cleared, so a pixel nothing has
    // drawn on reads as alpha 0.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 8)
{
    // The limit is strict: with the default of 8, a difference of 7 passes and 8 fails. Alpha
    // counts too, so opaque and transparent black differ.
    return std::abs (a.getRed() - b.getRed()) < tolerance && std::abs (a.getGreen() - b.getGreen()) < tolerance &&
           std::abs (a.getBlue() - b.getBlue()) < tolerance && std::abs (a.getAlpha() - b.getAlpha()) < tolerance;
}

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, int clicks,
                                 juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 0.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &c, &c, now, position, now, clicks, false);
}

// A drag event: the button went down at `from` and the mouse is now at `to`.
inline juce::MouseEvent dragEvent (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                                   juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), to, modifiers, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, now, from, now, 1, from != to);
}

inline void setPlain (Template01AudioProcessor& p, const char* id, float plain)
{
    p.parameterManager.setPlainValue (id, plain);
}

inline float plain (Template01AudioProcessor& p, const char* id)
{
    // The tree returns null for an unknown id, so the id must exist.
    return p.parameterManager.treeState.getRawParameterValue (id)->load();
}
} // namespace ControlTestSupport
