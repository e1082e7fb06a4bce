// Test entry point: JUCE's message manager exists for the whole run, as it
// does in a host, so parameter trees, timers and plug-in hosting work.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
