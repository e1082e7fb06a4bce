// Settings given before the first block are in force from its first sample:
// after every preparation, each glide (input and output gain, mix, link, dry
// gain, the slope blends, the delay times) starts at its target on the first
// processed sample, whenever that target was set. A change while running
// still glides.

#include "ProcessorFixture.h"

#include "common/Signals.h"
#include "engine/ParameterTable.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double pi = Signals::pi;

using Settings = std::vector<std::pair<std::string, float>>;

// Bass with some treble, different in the two channels (so that link
// matters).
std::function<float (int, long long)> music (double rate)
{
    return [rate] (int ch, long long i)
    {
        const double t = (double) i / rate;
        return (float) (0.4 * std::sin (2.0 * pi * (ch == 0 ? 55.0 : 73.0) * t) +
                        0.15 * std::sin (2.0 * pi * 1800.0 * t + ch));
    };
}

const std::function<float (int, long long)> silence = [] (int, long long) { return 0.0f; };

// The settings a case starts from: an audible wet path, and position on
// where the position is what changes.
Settings baseFor (const ParameterTable::Parameter& p)
{
    Settings base = { { "BOOST_ID", 30.0f }, { "DRIVE_ID", 60.0f } };
    if (std::strcmp (p.id, "POSITION_ID") == 0)
        base.emplace_back ("POSITION_ACTIVE_ID", 1.0f);
    return base;
}

// Half-way from the value the case starts from to the far end of the range,
// on the parameter's steps.
float newValueFor (const ParameterTable::Parameter& p, const Settings& base)
{
    float from = p.defaultValue;
    for (const auto& [id, value] : base)
        if (id == p.id)
            from = value;
    const float to = from < p.end ? p.end : p.start;
    const float halfWay = from + (to - from) * 0.5f;
    return p.start + std::round ((halfWay - p.start) / p.step) * p.step;
}

void apply (ProcessorFixture& f, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        f.set (id.c_str(), value);
}

constexpr double renderSeconds = 0.25;

// A chain that has settled on the settings (a second of silence with them),
// prepared again and then given the music.
std::vector<std::vector<float>> settledRender (const Settings& settings, double rate)
{
    ProcessorFixture f;
    apply (f, settings);
    f.prepare (rate);
    f.run (1.0, silence);
    f.prepare (rate);
    f.position = 0;
    return f.run (renderSeconds, music (rate));
}

enum class When
{
    beforePreparation,
    betweenPreparationAndFirstBlock,
    beforeASecondPreparation
};

const char* name (When when)
{
    switch (when)
    {
        case When::beforePreparation:
            return "set before prepareToPlay";
        case When::betweenPreparationAndFirstBlock:
            return "set between prepareToPlay and the first block";
        case When::beforeASecondPreparation:
            return "set before a second prepareToPlay";
    }
    return "";
}

// The first sample where two renders differ, or -1.
long long firstDifference (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b,
                           int& channel)
{
    for (size_t ch = 0; ch < a.size(); ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
            if (std::memcmp (&a[ch][i], &b[ch][i], sizeof (float)) != 0)
            {
                channel = (int) ch;
                return (long long) i;
            }
    return -1;
}

TEST (StartAtTargets, EveryParameterSetBeforeTheFirstBlockIsInForceAtSampleZero)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& p : ParameterTable::parameters)
        {
            const Settings base = baseFor (p);
            const float value = newValueFor (p, base);
            Settings settled = base;
            settled.emplace_back (p.id, value);
            const auto expected = settledRender (settled, rate);

            for (const When when :
                 { When::beforePreparation, When::betweenPreparationAndFirstBlock, When::beforeASecondPreparation })
            {
                ProcessorFixture f;
                apply (f, base);
                if (when == When::beforePreparation)
                    f.set (p.id, value);
                f.prepare (rate);
                if (when == When::betweenPreparationAndFirstBlock)
                    f.set (p.id, value);
                if (when == When::beforeASecondPreparation)
                {
                    f.run (0.3, silence);
                    f.set (p.id, value);
                    f.prepare (rate);
                    f.position = 0;
                }
                const auto out = f.run (renderSeconds, music (rate));

                int channel = 0;
                const long long at = firstDifference (out, expected, channel);
                EXPECT_EQ (at, -1) << p.id << " = " << value << " " << name (when) << " at " << rate
                                   << " Hz: differs from a chain settled on it from sample " << at << " (channel "
                                   << channel << ": " << out[(size_t) channel][(size_t) std::max (at, 0LL)] << " vs "
                                   << expected[(size_t) channel][(size_t) std::max (at, 0LL)]
                                   << "); a glide starts from a stale value instead of its target";
            }
        }
}

// The defaults themselves (Mix 0) are a null from the first sample: the
// output is the input.
TEST (StartAtTargets, DefaultsAreANullFromTheFirstSample)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        ProcessorFixture f;
        f.prepare (rate);
        const auto input = music (rate);
        const auto out = f.run (renderSeconds, input);
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < out[(size_t) ch].size(); ++i)
                ASSERT_EQ (out[(size_t) ch][i], input (ch, (long long) i))
                    << rate << " Hz, channel " << ch << ", sample " << i;
    }
}

// A glide's current value and the target a change moves it to.
struct RunningChange
{
    const char* id;
    float value;
    std::function<double (const Template01AudioProcessor&)> glide;
    double target;
};

// After the first sample, changes glide again: 64 samples after the change
// each glide has left its old value and not yet reached the new one.
TEST (StartAtTargets, ChangesWhileRunningStillGlide)
{
    const RunningChange changes[] = {
        { "INPUT_ID", -20.0f, [] (const auto& p) { return p.inputGainSmoother.current; }, 0.1 },
        { "OUTPUT_ID", 20.0f, [] (const auto& p) { return p.outputGainSmoother.current; }, 10.0 },
        { "BOOST_ID", 0.0f, [] (const auto& p) { return p.bassEnhancer.boostSmoother.current; }, 0.0 },
        { "LINK_ID", 1.0f, [] (const auto& p) { return p.bassEnhancer.linkSmoother.current; }, 1.0 },
        { "SOLO_ID", 1.0f, [] (const auto& p) { return p.bassEnhancer.drySmoother.current; }, 0.0 },
        { "STYLE_ID", 3.0f, [] (const auto& p) { return p.bassEnhancer.bandLowPass.slopeGains[3].current; }, 1.0 },
        { "POSITION_ID", 30.0f, [] (const auto& p) { return p.bassEnhancer.wetDelay.delaySmoother.current; }, 80.0 },
        { "POSITION_ACTIVE_ID", 0.0f, [] (const auto& p) { return p.bassEnhancer.dryDelay.delaySmoother.current; },
          0.0 },
    };

    for (const auto& c : changes)
    {
        ProcessorFixture f;
        f.set ("BOOST_ID", 30.0f);
        f.set ("POSITION_ACTIVE_ID", 1.0f);
        f.prepare (48000.0);
        f.run (0.1, music (48000.0));
        const double before = c.glide (f.processor);

        f.set (c.id, c.value);
        f.run (64.0 / 48000.0, music (48000.0), 64);
        const double now = c.glide (f.processor);
        EXPECT_NE (now, before) << c.id << ": no glide step";
        EXPECT_NE (now, c.target) << c.id << ": jumped to its target while running";
        EXPECT_LT (std::abs (now - c.target), std::abs (before - c.target)) << c.id;
    }
}
} // namespace
