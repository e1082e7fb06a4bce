/*
 * Redraws one line in place: checked() pads its text to drawnWidth, and the destructor blanks that
 * same width.
 */
#include "PlanningProgress.h"

#include "TerminalWidth.h"

#include <iostream>

PlanningProgress::PlanningProgress (bool enabled, size_t inputs)
    : show (enabled)
    , total (inputs)
    , started (juce::Time::getMillisecondCounter())
{
}

PlanningProgress::~PlanningProgress()
{
    if (drawn)
        std::cerr << "\r" << std::string ((size_t) drawnWidth, ' ') << "\r" << std::flush;
}

void PlanningProgress::checked (size_t done)
{
    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned differences stay right when the millisecond counter wraps round to 0.
    if (! show || now - started < 1000 || (drawn && now - lastDrawn < 100))
        return;
    lastDrawn = now;
    // One column is left free, 79 of 80, so that the terminal does not wrap and "\r" returns to
    // the same line.
    drawnWidth = std::max (1, TerminalWidth::ofStderr() - 1);
    const auto line = ("checking inputs  " + juce::String (done) + " of " + juce::String (total))
                          .substring (0, drawnWidth)
                          .paddedRight (' ', drawnWidth);
    std::cerr << "\r" << line << std::flush;
    drawn = true;
}
