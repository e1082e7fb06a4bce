// Test entry point: JUCE's message manager exists for the whole run, as it
// does in a host, so parameter trees, timers and plug-in hosting work; on
// Linux the program runs with a private HOME (common/PrivateHome.h).

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "PrivateHome.h"

int main (int argc, char** argv)
{
#if ! defined(_WIN32)
    const PrivateHome home;
#endif
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
