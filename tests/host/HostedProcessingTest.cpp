// Audio through the built bundle in JUCE's VST3 host: latency, null test,
// harmonics, timing of changes, mono, and bypass that stays in time.

#include "PluginHost.h"

#include "common/Signals.h"
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
// 480 samples at 48 kHz are 10 ms, so run (100, ...) covers one second.
constexpr int blockSize = 480;

class HostedProcessing : public testing::Test
{
protected:
    // Call this before set() or run(), which use plugin without a null check. It does not rewind
    // position, so a test that loads twice does that itself.
    void load (bool stereo = true)
    {
        auto loaded = PluginHost::load (juce::File (HALVERN_BUILD_BUNDLE), sampleRate, blockSize);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        plugin = std::move (loaded.instance);
        channels = stereo ? 2 : 1;

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        layout.outputBuses.add (layout.inputBuses[0]);
        // The layout comes first because prepareToPlay prepares for the channels in force at that
        // moment.
        ASSERT_TRUE (plugin->setBusesLayout (layout));
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override
    {
        // plugin is null here when loading failed or when the test has already reset it.
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
    }

    // Sets a parameter in its own units through the host's parameter object
    // (the host's list is in the table's order, and every range is linear).
    void set (const char* name, float plain)
    {
        for (int i = 0; i < ParameterTable::count; ++i)
            if (const auto& row = ParameterTable::parameters[i]; juce::String (row.name) == name)
            {
                auto* p = plugin->getParameters()[i];
                // The index comes from the table, so this name check catches a host list in
                // another order before the wrong parameter is set.
                ASSERT_EQ (p->getName (64), name);
                // Drive 80 on its range of 0 to 100 is sent as 0.8, and Frequency 100 on 20 to 320
                // as 80 / 300, about 0.267.
                p->setValueNotifyingHost ((plain - row.start) / (row.end - row.start));
                return;
            }
        FAIL() << "no parameter " << name << " in the parameter table";
    }

    // Runs `blocks` blocks of the signal; returns input and output of every
    // channel.
    struct Run
    {
        std::vector<std::vector<float>> in, out;
    };

    // The signal gets the channel and an absolute sample index. position carries on from one call
    // to the next, so a signal split over several runs has no jump at the seam.
    Run run (int blocks, const std::function<float (int, long long)>& signal)
    {
        Run r;
        r.in.resize ((size_t) channels);
        r.out.resize ((size_t) channels);
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float x = signal (c, position + i);
                    buffer.setSample (c, i, x);
                    // The input is kept now because processBlock overwrites the same buffer with
                    // the output.
                    r.in[(size_t) c].push_back (x);
                }
            plugin->processBlock (buffer, midi);
            for (int c = 0; c < channels; ++c)
                r.out[(size_t) c].insert (r.out[(size_t) c].end(), buffer.getReadPointer (c),
                                          buffer.getReadPointer (c) + blockSize);
            position += blockSize;
        }
        return r;
    }

    // The wrapper tells the host about a latency change through a restart
    // request that the host handles on its message thread.
    void letHostHandleMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    // The order matters: the silent block carries a parameter change to the processor, the message
    // loop lets the host take up the new latency, and only then is it read. The block also moves
    // position on by 480.
    int latencyAfterABlock()
    {
        run (1, [] (int, long long) { return 0.0f; });
        letHostHandleMessages();
        return plugin->getLatencySamples();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    int channels = 2;
    long long position = 0;
};

// A 60 Hz sine of amplitude 0.5, 800 samples per cycle. Channel 1 runs 0.5 rad ahead, so swapped
// or merged channels would not match their input.
float bass (int channel, long long i)
{
    const double t = (double) i / sampleRate;
    return (float) (0.5 * std::sin (2.0 * Signals::pi * 60.0 * t + 0.5 * channel));
}

TEST_F (HostedProcessing, LatencyFollowsThePositionSwitch)
{
    load();
    EXPECT_EQ (latencyAfterABlock(), 0);
    set ("Position active", 1.0f);
    // 2400 samples are 50 ms at 48 kHz, the furthest Position reaches to either side. Position
    // itself stays at 0 ms here, so the latency follows the switch and not the chosen offset.
    EXPECT_EQ (latencyAfterABlock(), 2400);
    set ("Position active", 0.0f);
    EXPECT_EQ (latencyAfterABlock(), 0);
}

TEST_F (HostedProcessing, NoMixIsANullTest)
{
    load();
    set ("Mix", 0.0f);
    run (400, bass); // 4 s: the wet gain glides down to exactly 0
    const auto r = run (50, bass);
    // The comparison is exact, so even a tiny rest of the wet signal fails. ASSERT stops at the
    // first wrong sample instead of reporting up to 48000 of them.
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < r.in[0].size(); ++i)
            ASSERT_EQ (r.out[(size_t) c][i], r.in[(size_t) c][i]) << "channel " << c << " sample " << i;
}

TEST_F (HostedProcessing, MixAddsHarmonicsAboveTheBand)
{
    for (bool stereo : { true, false })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        load (stereo);
        set ("Mix", 60.0f);
        set ("Drive", 80.0f);
        set ("Frequency", 100.0f);
        set ("Style", 3.0f);
        // This first second is thrown away so that the glides after the changes above stay out of
        // the measurement.
        run (100, bass);
        const auto r = run (100, bass); // 1 s, 60 whole cycles

        std::vector<double> added (r.out[0].size()), input (r.in[0].size());
        for (size_t i = 0; i < added.size(); ++i)
        {
            // Subtracting sample by sample leaves just what the plug-in added, provided output and
            // input are in time. They are, because Position active is off by default and the
            // latency is then 0.
            added[i] = (double) r.out[0][i] - (double) r.in[0][i];
            input[i] = r.in[0][i];
        }

        const auto amplitude = [&] (const std::vector<double>& x, double hz)
        { return Signals::amplitudeAt (x, hz, sampleRate, 0, x.size()); };

        // These are the 2nd to 6th harmonics of 60 Hz. Over exactly one second each of them fits
        // whole cycles, so the strong 60 Hz tone does not leak into their readings; the check on
        // the input confirms that.
        double harmonics = 0.0;
        for (double hz : { 120.0, 180.0, 240.0, 300.0, 360.0 })
        {
            harmonics += amplitude (added, hz);
            EXPECT_LT (amplitude (input, hz), 1e-4) << "the input itself has no " << hz << " Hz";
        }
        const double fundamentalAdded = amplitude (added, 60.0);
        std::cout << "added: 60 Hz " << fundamentalAdded << ", harmonics " << harmonics << "\n";
        EXPECT_GT (harmonics, 0.05) << "harmonics added";
        // The limit scales with the harmonics: if they sum to 0.2, less than 0.05 of added 60 Hz
        // is allowed.
        EXPECT_LT (fundamentalAdded, 0.25 * harmonics) << "the band itself is removed again from the added signal";

        plugin.reset();
        // Without this the mono pass would start its signal where the stereo pass ended.
        position = 0;
    }
}

TEST_F (HostedProcessing, ChangeBetweenBlocksIsHeardFromTheNextBlock)
{
    load();
    set ("Mix", 0.0f);
    run (400, bass);
    set ("Mix", 100.0f);
    // A single 10 ms block is enough, since the wet gain need not reach its target, only move far
    // enough to change some sample by more than 1e-3.
    const auto r = run (1, bass);

    double difference = 0.0;
    for (size_t i = 0; i < r.in[0].size(); ++i)
        difference = std::max (difference, (double) std::abs (r.out[0][i] - r.in[0][i]));
    EXPECT_GT (difference, 1e-3);
}

TEST_F (HostedProcessing, BypassStaysInTimeWithTheReportedLatency)
{
    load();
    set ("Position active", 1.0f);
    set ("Mix", 50.0f);
    // The ramp repeats after 9973 samples, well beyond the latency of 2400, so a delay wrong by
    // even one sample gives another value. Channel 1 is negated to tell the channels apart.
    const auto ramp = [] (int c, long long i) { return (float) ((i % 9973) * 1e-4 * (c == 0 ? 1 : -1)); };
    run (20, ramp);
    letHostHandleMessages();
    ASSERT_EQ (plugin->getLatencySamples(), 2400);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);

    // The 20 blocks before make first 9600, so the earliest sample looked up is 7200: it was
    // really played, and the index never goes negative.
    const long long first = position;
    const auto r = run (20, ramp);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < r.out[0].size(); ++i)
            ASSERT_EQ (r.out[(size_t) c][i], ramp (c, first + (long long) i - 2400))
                << "channel " << c << " sample " << i;

    // Without position the bypassed output is the input itself.
    set ("Position active", 0.0f);
    // The block in which the switch takes effect is not compared; the five after it must match
    // exactly.
    run (1, ramp);
    const auto direct = run (5, ramp);
    for (size_t i = 0; i < direct.out[0].size(); ++i)
        ASSERT_EQ (direct.out[0][i], direct.in[0][i]) << i;
}
} // namespace
