// The optimised processBlock against the plain transcription in
// tests/reference: the same samples, bit for bit, over long runs with
// parameter changes between blocks, now and then a NaN or infinite input
// sample and a second preparation, in mono and stereo, at three rates.

#include "processor/PluginProcessor.h"
#include "reference/ReferenceChain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace
{
const char* const parameterIds[] = { "INPUT_ID", "OUTPUT_ID", "BOOST_ID",    "FREQUENCY_ID",
                                     "DRIVE_ID", "TONE_ID",   "POSITION_ID", "POSITION_ACTIVE_ID",
                                     "STYLE_ID", "LINK_ID",   "SOLO_ID" };

struct Scenario
{
    double sampleRate;
    bool stereo;
};

const char* pathName (BlockPath path)
{
    switch (path)
    {
        case BlockPath::softwareFlush:
            return "SoftwareFlush";
        case BlockPath::sse2:
            return "Sse2";
        case BlockPath::avx2:
            return "Avx2";
        case BlockPath::automatic:
            break;
    }
    return "Automatic";
}

// Whether the path can run inside processBlock, where flush-to-zero is on.
bool runsHere (BlockPath path)
{
    const juce::ScopedNoDenormals noDenormals;
    return path == BlockPath::automatic || BlockPaths::canRun (path);
}

class ChainExactness : public testing::TestWithParam<std::tuple<Scenario, BlockPath>>
{
protected:
    // Sets a parameter as a host would and returns the value the tree holds.
    float set (const char* id, float plain)
    {
        processor.parameterManager.setPlainValue (id, plain);
        return processor.parameterManager.treeState.getRawParameterValue (id)->load();
    }

    float value (const char* id) { return processor.parameterManager.treeState.getRawParameterValue (id)->load(); }

    Template01AudioProcessor processor;
    Reference::Chain reference;
};

TEST_P (ChainExactness, BitIdenticalToThePlainTranscription)
{
    const auto [scenario, path] = GetParam();
    const auto [sampleRate, stereo] = scenario;
    const int channels = stereo ? 2 : 1;
    if (! runsHere (path))
        GTEST_SKIP() << pathName (path) << " cannot run on this machine";
    processor.blockPath = path;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
    layout.outputBuses.add (layout.inputBuses[0]);
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.setRateAndBufferSizeDetails (sampleRate, 512);

    // Start from settings away from the defaults, applied at the first
    // preparation as a restored session would be.
    set ("BOOST_ID", 60.0f);
    set ("DRIVE_ID", 80.0f);
    set ("POSITION_ACTIVE_ID", 1.0f);
    set ("POSITION_ID", -20.0f);
    set ("LINK_ID", 1.0f);

    processor.prepareToPlay (sampleRate, 512);
    for (const char* id : parameterIds)
        reference.set (id, value (id));
    reference.prepare (sampleRate);
    ASSERT_EQ (processor.getLatencySamples(), reference.latency);

    std::mt19937 random (1234u + (unsigned) sampleRate + (unsigned) stereo);
    const int blockSizes[] = { 512, 1, 17, 256, 700, 0, 333, 1024, 64 };
    const auto seconds = 6.0;
    long long position = 0;
    int blockIndex = 0;
    juce::MidiBuffer midi;

    const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };
    bool preparedAgain = false;

    while (position < (long long) (seconds * sampleRate))
    {
        const int n = blockSizes[blockIndex % (int) std::size (blockSizes)];

        // Half-way, a host prepares again: both chains restart their delays
        // empty, with pending changes delivered first.
        if (! preparedAgain && position > (long long) (0.5 * seconds * sampleRate))
        {
            preparedAgain = true;
            set ("POSITION_ID", 30.0f);
            processor.prepareToPlay (sampleRate, 512);
            reference.set ("POSITION_ID", value ("POSITION_ID"));
            reference.prepare (sampleRate);
        }

        // Every third block, a few parameter changes, delivered by the
        // plug-in once per ID in order of first change.
        if (blockIndex % 3 == 2)
        {
            std::vector<std::string> order;
            for (int c = 0; c < 3; ++c)
            {
                const char* id = parameterIds[random() % std::size (parameterIds)];
                auto* p = processor.parameterManager.treeState.getParameter (id);
                const float plain = p->convertFrom0to1 (std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
                set (id, plain);
                if (std::find (order.begin(), order.end(), id) == order.end())
                    order.emplace_back (id);
            }
            for (const auto& id : order)
                reference.set (id, value (id.c_str()));
        }

        juce::AudioBuffer<float> buffer (channels, n);
        std::vector<float> expectedLeft ((size_t) n), expectedRight ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const double t = (double) (position + i) / sampleRate;
            float l = (float) (0.6 * std::sin (2.0 * 3.141592653589793 * 55.0 * t) +
                               0.2 * std::sin (2.0 * 3.141592653589793 * 1234.0 * t) +
                               0.05 * std::uniform_real_distribution<double> (-1.0, 1.0) (random));
            float r = (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 82.41 * t + 0.3));
            const long long k = position + i;
            if (k % 9973 == 1234)
                (k % 2 == 0 ? l : r) = nonFinite[(size_t) (k / 9973) % std::size (nonFinite)];
            buffer.setSample (0, i, l);
            expectedLeft[(size_t) i] = l;
            if (stereo)
            {
                buffer.setSample (1, i, r);
                expectedRight[(size_t) i] = r;
            }
        }

        processor.processBlock (buffer, midi);
        {
            const juce::ScopedNoDenormals noDenormals;
            reference.process (expectedLeft.data(), stereo ? expectedRight.data() : nullptr, n);
        }

        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (0) + i, &expectedLeft[(size_t) i], sizeof (float)), 0)
                << "left, block " << blockIndex << " sample " << i << ": " << buffer.getSample (0, i) << " vs "
                << expectedLeft[(size_t) i];
            if (stereo)
            {
                ASSERT_EQ (std::memcmp (buffer.getReadPointer (1) + i, &expectedRight[(size_t) i], sizeof (float)), 0)
                    << "right, block " << blockIndex << " sample " << i << ": " << buffer.getSample (1, i) << " vs "
                    << expectedRight[(size_t) i];
            }
        }

        if (n > 0)
        {
            ASSERT_EQ (processor.valueTracker.getNormalizedValue (0), (float) reference.meterLevel[0]) << blockIndex;
            ASSERT_EQ (processor.valueTracker.getNormalizedValue (1), (float) reference.meterLevel[1]) << blockIndex;
        }
        ASSERT_EQ (processor.getLatencySamples(), reference.latency) << blockIndex;

        position += n;
        ++blockIndex;
    }
}

// Every path is forced in turn, so each one that the machine can run is
// proven; a machine without AVX2 skips that path and still proves the others.
INSTANTIATE_TEST_SUITE_P (RatesLayoutsAndPaths, ChainExactness,
                          testing::Combine (testing::Values (Scenario{ 44100.0, true }, Scenario{ 48000.0, true },
                                                             Scenario{ 96000.0, true }, Scenario{ 44100.0, false },
                                                             Scenario{ 48000.0, false }, Scenario{ 96000.0, false }),
                                            testing::Values (BlockPath::softwareFlush, BlockPath::sse2, BlockPath::avx2,
                                                             BlockPath::automatic)),
                          [] (const auto& info)
                          {
                              const Scenario scenario = std::get<0> (info.param);
                              return std::string (scenario.stereo ? "Stereo" : "Mono") +
                                     std::to_string ((int) scenario.sampleRate) + pathName (std::get<1> (info.param));
                          });
} // namespace
