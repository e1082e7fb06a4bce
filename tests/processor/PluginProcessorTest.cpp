/*
 * Pins what a host sees of the plug-in's processor: the parameters delivered on preparation, the
 * accepted bus layouts, its identity and programs, and the shape of its state tree. Each test
 * builds its own processor, so no state passes between them. The expected ID lists are written out
 * by hand, so adding a parameter means extending both, one in registration order and the other
 * sorted by ID.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
TEST (PluginProcessor, FirstPrepareDeliversAllParametersInRegistrationOrder)
{
    RecordingProcessor p;
    // Preparing is enough to trigger delivery: no block is processed before the recorded IDs are
    // checked.
    p.prepareToPlay (48000.0, 512);

    const juce::StringArray expected{ "INPUT_ID", "OUTPUT_ID", "BOOST_ID",    "FREQUENCY_ID",
                                      "DRIVE_ID", "TONE_ID",   "POSITION_ID", "POSITION_ACTIVE_ID",
                                      "STYLE_ID", "LINK_ID",   "SOLO_ID" };
    EXPECT_EQ (p.delivered, expected)
        << (p.delivered.size() != expected.size()
                ? "a parameter was added: add its ID to expected here, in the table's order"
                : "");

    // The recorder is emptied so that the second prepare is judged alone. A new sample rate and
    // block size do not resend parameters whose values have not changed.
    p.delivered.clear();
    p.prepareToPlay (44100.0, 256);
    EXPECT_TRUE (p.delivered.isEmpty());
}

TEST (PluginProcessor, BusLayouts)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set input, output;
        bool supported;
        const char* what;
    };

    // Input and output must match and be mono or stereo. The 5.0, 7.1 and LCR rows show that
    // matching alone is not enough.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true, "mono/mono" },
        { Set::stereo(), Set::stereo(), true, "stereo/stereo" },
        { Set::mono(), Set::stereo(), false, "mono/stereo" },
        { Set::stereo(), Set::mono(), false, "stereo/mono" },
        { Set::disabled(), Set::stereo(), false, "disabled/stereo" },
        { Set::stereo(), Set::disabled(), false, "stereo/disabled" },
        { Set::disabled(), Set::disabled(), false, "disabled/disabled" },
        { Set::create5point0(), Set::create5point0(), false, "5.0/5.0" },
        { Set::create7point1(), Set::create7point1(), false, "7.1/7.1" },
        { Set::createLCR(), Set::createLCR(), false, "LCR/LCR" },
    };

    Template01AudioProcessor p;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported) << c.what;
    }

    // This layout has no bus entries, unlike the disabled/disabled row, which has one disabled
    // entry in each direction.
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (p.checkBusesLayoutSupported (noBuses)) << "no buses at all";
}

TEST (PluginProcessor, IdentityAndPrograms)
{
    Template01AudioProcessor p;

    EXPECT_EQ (p.getName(), "Halvern");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);

    // With a single program only index 0 is in range; the other indices must also give an empty
    // name.
    for (int program : { -5, -1, 0, 1, 3, 1000 })
        EXPECT_EQ (p.getProgramName (program), "") << "program " << program;

    // Selecting a program that does not exist leaves the current one at 0.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    EXPECT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (PluginProcessor, StateTreeHoldsOneParamChildPerParameter)
{
    Template01AudioProcessor p;
    // The processor is never prepared here, so the tree must be complete after construction alone.
    const auto& state = p.parameterManager.treeState.state;

    EXPECT_EQ (state.getType().toString(), "Hushdeep_1");
    // Pinned by hand, as a restored project expects them.
    const char* expectedOrder[] = { "BOOST_ID",  "DRIVE_ID",           "FREQUENCY_ID", "INPUT_ID", "LINK_ID",
                                    "OUTPUT_ID", "POSITION_ACTIVE_ID", "POSITION_ID",  "SOLO_ID",  "STYLE_ID",
                                    "TONE_ID" };
    // A wrong count ends the test here, before the loop pairs children with expected IDs by index.
    ASSERT_EQ (state.getNumChildren(), (int) std::size (expectedOrder))
        << "a parameter was added: add its ID to expectedOrder here, sorted by ID "
           "(tests/processor/PluginProcessorTest.cpp)";
    for (int i = 0; i < (int) std::size (expectedOrder); ++i)
    {
        const auto child = state.getChild (i);
        EXPECT_EQ (child.getType().toString(), "PARAM");
        // Children are sorted by ID, not by registration: INPUT_ID is registered first but sits at
        // index 3, and POSITION_ACTIVE_ID precedes POSITION_ID because A sorts before I.
        EXPECT_EQ (child["id"].toString(), expectedOrder[i]);
        EXPECT_TRUE (child.hasProperty ("value"));
    }
}
} // namespace
