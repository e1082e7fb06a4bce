// Changes applied with their filters' coefficients deferred to the end of a
// block's changes (SignalChain::setParameterDeferred, as the plug-in and the
// parameter queue deliver them; whole values take the chain's precomputed
// grid tables) against the same changes applied one by one at once
// (setParameter, every value computed): the same coefficients, bit for bit,
// whatever the order and number of the changes before a block, and the same
// samples when the next process() finishes them itself.

#include "engine/ParameterTable.h"
#include "engine/SignalChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Drives two chains through the same list of changes, one by table row with the coefficients left
// pending, the other by id with them computed at each call, then compares the results. ChainPair
// gives both the same rate and the same three blocks of history, so a difference can come only
// from how the changes were applied. The deferred chain's coefficients are compared only after
// finishParameterChanges() or a process() call, since until then they may still belong to the
// earlier values.
struct Change
{
    const char* id;
    double value;
};

// The row is the entry's distance from the start of the table, which has meaning only for an id
// the table holds. The test of unknown rows therefore passes raw numbers instead.
int rowOf (const char* id)
{
    return (int) (ParameterTable::find (id) - ParameterTable::parameters);
}

// Stricter than ==, which takes 0.0 and -0.0 as equal, and it lets two NaNs of the same bits
// match.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// Every coefficient of a cascade, named for the failure message.
std::vector<std::pair<std::string, double>> coefficients (const FilterCascaded& f)
{
    // The order is fixed, six entries for each section and then four for the first-order part, so
    // two cascades can be compared index by index. Two sections give 16 entries.
    std::vector<std::pair<std::string, double>> c;
    for (size_t k = 0; k < f.sections.size(); ++k)
    {
        const auto& s = f.sections[k];
        const std::string n = "section " + std::to_string (k) + " ";
        c.insert (c.end(), { { n + "b0", s.b0 },
                             { n + "b1", s.b1 },
                             { n + "b2", s.b2 },
                             { n + "a1", s.a1 },
                             { n + "a2", s.a2 },
                             { n + "frequency", s.frequency } });
    }
    c.insert (c.end(), { { "first-order b0", f.firstOrder.b0 },
                         { "first-order b1", f.firstOrder.b1 },
                         { "first-order a1", f.firstOrder.a1 },
                         { "first-order frequency", f.firstOrder.frequency } });
    return c;
}

void expectSameCoefficients (const SignalChain& deferred, const SignalChain& immediate, const std::string& what)
{
    const auto& d = deferred.bassEnhancer;
    const auto& i = immediate.bassEnhancer;
    // Holds pointers into the two chains, not copies, so the values read are the chains' current
    // ones.
    const std::pair<const char*, std::pair<const FilterCascaded*, const FilterCascaded*>> cascades[] = {
        { "band low-pass", { &d.bandLowPass, &i.bandLowPass } },
        { "band high-pass", { &d.bandHighPass, &i.bandHighPass } },
        { "tone low-pass", { &d.toneLowPass, &i.toneLowPass } },
    };
    for (const auto& [name, pair] : cascades)
    {
        // The loop below runs to a's size and indexes b with it, which relies on both cascades
        // having the same number of sections.
        const auto a = coefficients (*pair.first), b = coefficients (*pair.second);
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_TRUE (sameBits (a[k].second, b[k].second))
                << what << ": " << name << " " << a[k].first << " is " << a[k].second << " deferred, " << b[k].second
                << " at once (a change's filters computed from other values than the last ones?)";
    }
    // Plain values outside the cascades; inputGain sits on the chain itself, not on the enhancer.
    EXPECT_TRUE (sameBits (d.toneFrequencyFactor, i.toneFrequencyFactor)) << what;
    EXPECT_TRUE (sameBits (d.boostGain, i.boostGain)) << what;
    EXPECT_TRUE (sameBits (deferred.inputGain, immediate.inputGain)) << what;
}

// Both the maximum given to prepare() and the length of each processed block.
constexpr int blockSize = 64;

// Two chains prepared alike at `rate`, then run for a few blocks.
struct ChainPair
{
    explicit ChainPair (double rate)
    {
        for (auto* chain : { &deferred, &immediate })
        {
            // The callback is where a caller can deliver queued changes. It is empty here and in
            // run(), so parameters move only where a test sets them.
            chain->prepare (rate, blockSize, [] {});
            for (int b = 0; b < 3; ++b)
                run (*chain, b);
        }
    }

    // One block of a bass line; returns the output.
    static std::vector<float> run (SignalChain& chain, int block)
    {
        std::vector<float> left (blockSize), right (blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            // Time counts on from the block number, so consecutive blocks join without a jump:
            // block 3 starts at sample 192, or 4 ms. The divisor stays 48000 at other chain rates,
            // which does no harm because both chains get the same input.
            const double t = (block * blockSize + i) / 48000.0;
            left[(size_t) i] = (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 55.0 * t));
            right[(size_t) i] = (float) (0.4 * std::sin (2.0 * 3.141592653589793 * 82.0 * t));
        }
        chain.process (left.data(), right.data(), blockSize, [] {});
        // process() works in place, so the result is 128 output samples: 0 to 63 left, 64 to 127
        // right.
        left.insert (left.end(), right.begin(), right.end());
        return left;
    }

    SignalChain deferred, immediate;
};

// Changes are applied in the order listed. In the batch that sets the frequency twice, the tone
// arrives while the frequency is 20, yet the final filters must be those of 320 and tone 100.
const std::vector<std::pair<const char*, std::vector<Change>>> batches = {
    { "frequency, then tone", { { "FREQUENCY_ID", 93.0 }, { "TONE_ID", 37.0 } } },
    { "tone, then frequency", { { "TONE_ID", 81.0 }, { "FREQUENCY_ID", 41.0 } } },
    { "frequency alone", { { "FREQUENCY_ID", 287.0 } } },
    { "tone alone", { { "TONE_ID", 3.0 } } },
    { "frequency twice around a tone", { { "FREQUENCY_ID", 20.0 }, { "TONE_ID", 100.0 }, { "FREQUENCY_ID", 320.0 } } },
    { "style, drive and mix with the frequency",
      { { "STYLE_ID", 3.0 }, { "FREQUENCY_ID", 150.0 }, { "DRIVE_ID", 90.0 }, { "BOOST_ID", 64.0 } } },
    { "every parameter",
      { { "INPUT_ID", -3.5 },
        { "OUTPUT_ID", 2.0 },
        { "BOOST_ID", 40.0 },
        { "FREQUENCY_ID", 77.0 },
        { "DRIVE_ID", 10.0 },
        { "TONE_ID", 66.0 },
        { "POSITION_ID", -12.0 },
        { "POSITION_ACTIVE_ID", 1.0 },
        { "STYLE_ID", 0.0 },
        { "LINK_ID", 1.0 },
        { "SOLO_ID", 0.0 } } },
};

TEST (DeferredChanges, SameCoefficientsAsChangesAppliedAtOnce)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& [what, changes] : batches)
        {
            // A new pair for each rate and batch, so no batch starts from the values of the one
            // before.
            ChainPair chains (rate);
            for (const auto& c : changes)
            {
                // Without this check, a change refused by both chains would leave them equal and
                // the comparison would pass without testing anything.
                EXPECT_NE (chains.deferred.setParameterDeferred (rowOf (c.id), c.value),
                           ParameterMapping::Result::unknown);
                chains.immediate.setParameter (c.id, c.value);
            }
            chains.deferred.finishParameterChanges();
            expectSameCoefficients (chains.deferred, chains.immediate,
                                    std::string (what) + " at " + std::to_string (rate));
        }
}

// The chain's tables of the grid (every whole frequency and tone) against
// the values computed for each change.
TEST (DeferredChanges, EveryGridValueGivesTheComputedCoefficients)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        // One pair serves the whole sweep at a rate, so each step also replaces coefficients left
        // by the step before.
        ChainPair chains (rate);
        for (int f = 20; f <= 320; ++f)
        {
            // Since 7 and 101 share no factor, the 301 frequencies reach every tone from 0 to 100
            // while neighbouring steps differ widely: 20 Hz gets tone 39, 21 Hz gets 46.
            const double tone = (double) ((f * 7) % 101);
            for (const auto& c : { Change{ "FREQUENCY_ID", (double) f }, Change{ "TONE_ID", tone } })
            {
                chains.deferred.setParameterDeferred (rowOf (c.id), c.value);
                chains.immediate.setParameter (c.id, c.value);
            }
            chains.deferred.finishParameterChanges();
            expectSameCoefficients (chains.deferred, chains.immediate,
                                    std::to_string (f) + " Hz, tone " + std::to_string (tone) + " at " +
                                        std::to_string (rate));
            // Ends the whole test, remaining rates included, so one wrong value does not repeat
            // its message for hundreds of steps.
            if (testing::Test::HasFailure())
                return;
        }
        // The frequency stays at 320 from the loop above, so here the tone moves alone.
        for (int t = 0; t <= 100; ++t)
        {
            chains.deferred.setParameterDeferred (rowOf ("TONE_ID"), t);
            chains.immediate.setParameter ("TONE_ID", t);
            chains.deferred.finishParameterChanges();
            expectSameCoefficients (chains.deferred, chains.immediate,
                                    "tone " + std::to_string (t) + " at " + std::to_string (rate));
        }
    }
}

TEST (DeferredChanges, TheNextBlockFinishesThemBeforeItsFirstSample)
{
    for (const auto& [what, changes] : batches)
    {
        ChainPair chains (48000.0);
        for (const auto& c : changes)
        {
            chains.deferred.setParameterDeferred (rowOf (c.id), c.value);
            chains.immediate.setParameter (c.id, c.value);
        }
        // Numbering goes on from the three blocks run at construction. finishParameterChanges() is
        // deliberately not called, leaving the pending work to the first process().
        for (int b = 3; b < 6; ++b)
        {
            const auto d = ChainPair::run (chains.deferred, b), i = ChainPair::run (chains.immediate, b);
            for (size_t k = 0; k < d.size(); ++k)
                ASSERT_EQ (d[k], i[k]) << what << ", block " << b << ", sample " << k
                                       << ": process() must compute the deferred filters first";
        }
        // Equal samples alone could hide a coefficient that this signal barely shows.
        expectSameCoefficients (chains.deferred, chains.immediate, what);
    }
}

TEST (DeferredChanges, UnknownRowsChangeNothing)
{
    SignalChain chain;
    // Valid rows run from 0 to count - 1, so these two are the nearest values outside either end.
    EXPECT_EQ (chain.setParameterDeferred (-1, 1.0), ParameterMapping::Result::unknown);
    EXPECT_EQ (chain.setParameterDeferred (ParameterTable::count, 1.0), ParameterMapping::Result::unknown);
    EXPECT_EQ (chain.setParameter ("NO_SUCH_ID", 1.0), ParameterMapping::Result::unknown);
}
} // namespace
