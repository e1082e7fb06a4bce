// Every registered parameter reaches the signal chain: moved from its default,
// it changes the rendered output of a bass tone at the very next block,
// survives save and restore, and a restored value reaches the chain the same
// way. Position does nothing while Position active is off, but its value is
// kept and used once the switch goes on.

#include "engine/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The value each parameter moves to from its default. A parameter added to
// the table without one here fails the test.
struct Move
{
    const char* id;
    float to;
};

const Move moves[] = {
    { "INPUT_ID", -6.0f }, { "OUTPUT_ID", 3.5f }, { "BOOST_ID", 70.0f },     { "FREQUENCY_ID", 90.0f },
    { "DRIVE_ID", 90.0f }, { "TONE_ID", 10.0f },  { "POSITION_ID", -20.0f }, { "POSITION_ACTIVE_ID", 1.0f },
    { "STYLE_ID", 3.0f },  { "LINK_ID", 1.0f },   { "SOLO_ID", 1.0f },
};

const Move* moveFor (const char* id)
{
    for (const auto& m : moves)
        if (juce::String (m.id) == id)
            return &m;
    return nullptr;
}

// Output samples of one block, left channel then right; renders compare bit
// for bit.
using Block = std::vector<float>;

// One processor fed a stereo bass tone (different levels and notes on the
// two channels, so that linking them matters) block by block.
struct Rig
{
    // Every parameter at its default, except Mix, which is up (unless it is
    // the parameter under test) so that the wet path can be heard.
    explicit Rig (const char* idUnderTest)
    {
        if (juce::String (idUnderTest) != "BOOST_ID")
            set ("BOOST_ID", 40.0f);
    }

    void set (const char* id, float plain) { processor.parameterManager.setPlainValue (id, plain); }

    float value (const char* id) { return processor.parameterManager.treeState.getRawParameterValue (id)->load(); }

    void prepare()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    Block next()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = (double) (position + i) / sampleRate;
            const double w = 2.0 * 3.141592653589793 * t;
            buffer.setSample (0, i, (float) (0.5 * std::sin (55.0 * w) + 0.1 * std::sin (110.0 * w)));
            buffer.setSample (1, i, (float) (0.2 * std::sin (82.0 * w)));
        }
        position += blockSize;

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        Block out (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        return out;
    }

    std::vector<Block> blocks (int count)
    {
        std::vector<Block> out;
        for (int i = 0; i < count; ++i)
            out.push_back (next());
        return out;
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return blob;
    }

    void restore (const juce::MemoryBlock& blob)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    Template01AudioProcessor processor;
    long long position = 0;
};

// The saved values by ID.
std::map<juce::String, juce::String> savedValues (const juce::MemoryBlock& blob)
{
    std::map<juce::String, juce::String> values;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    if (xml != nullptr)
        for (auto* child : xml->getChildIterator())
            values[child->getStringAttribute ("id")] = child->getStringAttribute ("value");
    return values;
}

constexpr int warmUpBlocks = 4;

TEST (ParameterWiring, EveryParameterChangesTheSoundAtTheNextBlockAndSurvivesARestore)
{
    for (const auto& parameter : ParameterTable::parameters)
    {
        SCOPED_TRACE (parameter.id);
        const auto* move = moveFor (parameter.id);
        ASSERT_NE (move, nullptr) << parameter.id
                                  << " has no value to move to: a parameter was added: add its row to moves here "
                                  << "(tests/processor/ParameterWiringTest.cpp)";
        ASSERT_NE (move->to, parameter.defaultValue);
        ASSERT_GE (move->to, parameter.start);
        ASSERT_LE (move->to, parameter.end);
        const bool heardAlone = juce::String (parameter.id) != "POSITION_ID";

        // Two processors with the same past; one parameter moves between
        // blocks on the second.
        Rig still (parameter.id), moved (parameter.id);
        still.prepare();
        moved.prepare();
        ASSERT_TRUE (still.blocks (warmUpBlocks) == moved.blocks (warmUpBlocks));

        moved.set (parameter.id, move->to);
        EXPECT_EQ (moved.value (parameter.id), move->to) << "the value is stored as set";
        const auto stillBlock = still.next(), movedBlock = moved.next();
        if (heardAlone)
            EXPECT_FALSE (movedBlock == stillBlock) << "the move changes the very next block";
        else
            EXPECT_TRUE (movedBlock == stillBlock) << "Position without Position active changes no sample";

        // Saved, and restored into a third processor with the same past: the
        // restored value reaches the chain at the same block, to the sample.
        const auto blob = moved.save();
        auto saved = savedValues (blob), savedStill = savedValues (still.save());
        EXPECT_EQ (saved[parameter.id], juce::String ((double) move->to, 1)) << "the saved value";
        savedStill.erase (parameter.id);
        saved.erase (parameter.id);
        EXPECT_EQ (saved, savedStill) << "no other saved value differs";

        Rig restored (parameter.id);
        restored.prepare();
        restored.blocks (warmUpBlocks);
        restored.restore (blob);
        EXPECT_EQ (restored.value (parameter.id), move->to);
        EXPECT_TRUE (restored.next() == movedBlock) << "a restore reaches the chain at the next block";

        // Restored before the first preparation, as a host loading a project
        // does: the same sound as setting the value before preparing.
        Rig loaded (parameter.id), setFirst (parameter.id), untouched (parameter.id);
        loaded.restore (blob);
        setFirst.set (parameter.id, move->to);
        for (auto* r : { &loaded, &setFirst, &untouched })
            r->prepare();
        const auto loadedBlocks = loaded.blocks (warmUpBlocks);
        EXPECT_TRUE (loadedBlocks == setFirst.blocks (warmUpBlocks));
        const auto untouchedBlocks = untouched.blocks (warmUpBlocks);
        if (heardAlone)
            EXPECT_FALSE (loadedBlocks == untouchedBlocks) << "a loaded project sounds as saved";
        else
            EXPECT_TRUE (loadedBlocks == untouchedBlocks);

        if (! heardAlone)
        {
            // With the switch on, the moved Position is what the chain uses.
            for (auto* r : { &still, &moved, &restored })
                r->set ("POSITION_ACTIVE_ID", 1.0f);
            const auto stillOn = still.blocks (8), movedOn = moved.blocks (8);
            EXPECT_FALSE (movedOn == stillOn) << "the stored Position reaches the chain once Position active is on";
            EXPECT_TRUE (restored.blocks (8) == movedOn) << "and so does the restored one";
        }
    }
}
} // namespace
