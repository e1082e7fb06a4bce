#pragma once

#include <juce_core/juce_core.h>

// A line on stderr while a batch's inputs are checked, when that takes more
// than a second: how many of them are done. Removed when checking ends.
class PlanningProgress
{
public:
    PlanningProgress (bool enabled, size_t inputs);
    ~PlanningProgress();

    PlanningProgress (const PlanningProgress&) = delete;
    PlanningProgress& operator= (const PlanningProgress&) = delete;

    void checked (size_t done);

private:
    bool show, drawn = false;
    size_t total;
    juce::uint32 started, lastDrawn = 0;
    int drawnWidth = 0;
};
