#pragma once

#include <juce_core/juce_core.h>

// A request that cannot be carried out as given: one line for the user, exit
// code 2, and nothing written.
struct BadInput
{
    juce::String message;
};
