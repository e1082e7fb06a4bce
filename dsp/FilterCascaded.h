#pragma once

#include "BlockPath.h"
#include "CascadeRegisters.h"
#include "Filter.h"
#include "FirstOrderFilter.h"
#include "Smoother.h"
#include "StereoPair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Stereo low-pass or high-pass whose steepness switches between 6, 12, 24 and
// 48 dB per octave without clicks: a first-order section and four
// second-order sections in series run on every sample, and four gliding gains
// blend their outputs.
class FilterCascaded
{
public:
    enum class Response
    {
        HighPass,
        LowPass
    };

    static constexpr int numSlopes = 4;
    static constexpr double slopeGlideMs = 50.0;

    FilterCascaded();

    void setResponse (Response response);
    void setSlope (int newSlope) noexcept { slope = newSlope; }
    void setFrequency (double hz);
    // The same, taking sin and cos of w0 from a cascade already set to hz
    // at the same rate when they match (the band high-pass from the band
    // low-pass): the same coefficients, without computing them twice.
    void setFrequency (double hz, const FilterCascaded& atTheSameFrequency);
    void initialize (double sampleRate);

    // Sets every blend gain to its target, the selected slope's to 1 and the
    // others to 0, as after a finished crossfade.
    void startGainsAtTargets() noexcept
    {
        for (int k = 0; k < numSlopes; ++k)
            slopeGains[(size_t) k].setCurrentValue (slope == k ? 1.0 : 0.0);
    }

    void process (double& left, double& right) noexcept
    {
        double firstL = left, firstR = right;
        firstOrder.process (firstL, firstR);

        double l1 = left, r1 = right;
        sections[0].process (l1, r1);
        double l2 = l1, r2 = r1;
        sections[1].process (l2, r2);
        double l4 = l2, r4 = r2;
        sections[2].process (l4, r4);
        sections[3].process (l4, r4);

        const double g0 = slopeGains[0].getNextValue (slope == 0 ? 1.0 : 0.0);
        const double g1 = slopeGains[1].getNextValue (slope == 1 ? 1.0 : 0.0);
        const double g2 = slopeGains[2].getNextValue (slope == 2 ? 1.0 : 0.0);
        const double g3 = slopeGains[3].getNextValue (slope == 3 ? 1.0 : 0.0);

        left = (((0.0 + firstL * g0) + l1 * g1) + l2 * g2) + l4 * g3;
        right = (((0.0 + firstR * g0) + r1 * g1) + r2 * g2) + r4 * g3;
    }

    // The same as process() on every pair of an interleaved block
    // (left, right, left, right, ...), with all state held in registers
    // across the block, on the given path (resolved, never automatic).
    void processBlock (double* pairs, int numPairs, BlockPath path) noexcept;

    // The same on the fastest path that can run here.
    void processBlock (double* pairs, int numPairs) noexcept
    {
        processBlock (pairs, numPairs, BlockPaths::resolve (BlockPath::automatic));
    }

    // True when a constant input pair leaves the whole filter as it is: each
    // section's state is a fixed point for the input it then gets (inputs
    // and outputs both equal to their previous values, bit for bit, with the
    // section's own arithmetic) and no blend gain moves. The output, the same
    // on every such sample, goes to outLeft and outRight.
    bool restsOn (double inLeft, double inRight, double& outLeft, double& outRight) const noexcept
    {
        for (int k = 0; k < numSlopes; ++k)
        {
            const auto& g = slopeGains[(size_t) k];
            if (Smoother::step (g.current, slope == k ? 1.0 : 0.0, g.coefficient) != g.current)
                return false;
        }

        return restsOn (inLeft, firstOrder.xl1, firstOrder.yl1, 0, outLeft) &&
               restsOn (inRight, firstOrder.xr1, firstOrder.yr1, 1, outRight);
    }

    // The index of the one gain that is not +0 when the other three are +0,
    // otherwise -1.
    static int singleGain (double g0, double g1, double g2, double g3) noexcept
    {
        const double gains[numSlopes] = { g0, g1, g2, g3 };
        int found = -1;
        for (int k = 0; k < numSlopes; ++k)
        {
            if (Flush::isPositiveZero (gains[k]))
                continue;
            if (found >= 0)
                return -1;
            found = k;
        }
        return found;
    }

    std::array<Filter, 4> sections;
    FirstOrderFilter firstOrder;
    int slope = 0;
    std::array<Smoother, numSlopes> slopeGains;

private:
    static constexpr int piece = 256;

    // Every section's coefficients for its settings. The sections normally
    // share type, frequency, quality, gain and rate: then the first one's
    // computation serves all four (the same arithmetic gives the same bits).
    void calculateSectionCoefficients();

    static bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof a) == 0; }

    // One channel of restsOn(): the first-order section's state (x1, y1) and
    // the sections' states of that channel.
    bool restsOn (double x, double fx1, double fy1, int channel, double& out) const noexcept
    {
        const double first = Flush::tiny ((firstOrder.b0 * x + firstOrder.b1 * fx1) - firstOrder.a1 * fy1);
        if (! sameBits (x, fx1) || ! sameBits (first, fy1))
            return false;

        double y[4];
        double in = x;
        for (int k = 0; k < 4; ++k)
        {
            const Filter& f = sections[(size_t) k];
            const double x1 = channel == 0 ? f.xl1 : f.xr1, x2 = channel == 0 ? f.xl2 : f.xr2;
            const double y1 = channel == 0 ? f.yl1 : f.yr1, y2 = channel == 0 ? f.yl2 : f.yr2;
            y[k] = Flush::tiny (((f.b0 * in + f.b1 * x1) + f.b2 * x2) - f.a1 * y1 - f.a2 * y2);
            if (! sameBits (in, x1) || ! sameBits (x1, x2) || ! sameBits (y[k], y1) || ! sameBits (y1, y2))
                return false;
            in = y[k];
        }

        out = (((0.0 + first * slopeGains[0].current) + y[0] * slopeGains[1].current) + y[1] * slopeGains[2].current) +
              y[3] * slopeGains[3].current;
        return true;
    }

    template <bool applyFlush>
    void processBlockWith (double* pairs, int numPairs) noexcept;
    void processBlockAvx2 (double* pairs, int numPairs) noexcept;

    // The five sections over one piece of at most `piece` pairs in AVX2
    // registers: the first-order section's output into `first`, section 1's
    // into `after1`, 2's into `after2`, 3's into `after3`, 4's in place.
    void runSectionsAvx2 (double* x, double* first, double* after1, double* after2, double* after3, int n) noexcept;

    // The slope blend of one piece into `x` (section 4's output in `last`,
    // which may be `x`): stepwise while a gain glides, then with the four
    // settled gains held.
    // `outputsFinite` tells that every output of the piece is finite (see
    // outputsFinite()).
    // Once the gains have settled with all but one at +0 (the end of every
    // style change: a gain gliding to 0 reaches it through the flush), the
    // blend (((0 + f g0) + a g1) + b g2) + c g3 is exactly 0 + s gs, s the
    // output with the gain gs that is not +0: a finite output times +0 is
    // ±0; +0 + ±0 is +0, so the sum is +0 until the term s gs, 0 + s gs
    // afterwards (a sum of 0 + p is never -0), and a non-zero sum plus ±0 is
    // itself, +0 plus ±0 is +0 again.
    // `outputsClear` tells that every output of the piece was noted clear
    // (StereoPair::SmallValues): then the settled blend, a chain of
    // products of those outputs with the gains and sums from 0, runs on the
    // plain operations where the gains are clear too.
    static void blendPiece (const double* first, const double* after1, const double* after2, const double* last,
                            double* x, int n, Smoother::Glide* g, bool outputsFinite,
                            [[maybe_unused]] bool outputsClear = false) noexcept
    {
        int i = 0;
        for (; i < n && ! (g[0].settled && g[1].settled && g[2].settled && g[3].settled); ++i)
        {
            const double g0 = g[0].next(), g1 = g[1].next(), g2 = g[2].next(), g3 = g[3].next();
            blendPair<StereoPair::FlushedOps> (first, after1, after2, last, x, i, g0, g1, g2, g3);
        }

#if HALVERN_FLUSH_IN_SOFTWARE
        using StereoPair::SmallValues;
        if (outputsClear && SmallValues::coefficientClear (g[0].current) &&
            SmallValues::coefficientClear (g[1].current) && SmallValues::coefficientClear (g[2].current) &&
            SmallValues::coefficientClear (g[3].current))
        {
            blendSettled<StereoPair::PlainOps> (first, after1, after2, last, x, i, n, g, outputsFinite);
            return;
        }
#endif
        blendSettled<StereoPair::FlushedOps> (first, after1, after2, last, x, i, n, g, outputsFinite);
    }

    template <typename Ops>
    static void blendPair (const double* first, const double* after1, const double* after2, const double* last,
                           double* x, int i, double g0, double g1, double g2, double g3) noexcept
    {
        using namespace StereoPair;
        const Pair out =
            Ops::add (Ops::add (Ops::add (Ops::add (broadcast (0.0), Ops::mul (load (first + 2 * i), broadcast (g0))),
                                          Ops::mul (load (after1 + 2 * i), broadcast (g1))),
                                Ops::mul (load (after2 + 2 * i), broadcast (g2))),
                      Ops::mul (load (last + 2 * i), broadcast (g3)));
        store (x + 2 * i, out);
    }

    // The blend from pair i on with the four settled gains held.
    template <typename Ops>
    static void blendSettled (const double* first, const double* after1, const double* after2, const double* last,
                              double* x, int i, int n, const Smoother::Glide* g, bool outputsFinite) noexcept
    {
        using namespace StereoPair;
        const double g0 = g[0].current, g1 = g[1].current, g2 = g[2].current, g3 = g[3].current;
        const int single = outputsFinite ? singleGain (g0, g1, g2, g3) : -1;
        if (single >= 0)
        {
            const double* const outputs[numSlopes] = { first, after1, after2, last };
            const double* const s = outputs[single];
            const Pair gain = broadcast (g[single].current), zero = broadcast (0.0);
            for (; i < n; ++i)
                store (x + 2 * i, Ops::add (zero, Ops::mul (load (s + 2 * i), gain)));
            return;
        }

        for (; i < n; ++i)
            blendPair<Ops> (first, after1, after2, last, x, i, g0, g1, g2, g3);
    }

    // True when every output of the first-order section and the four
    // sections in the piece just run was finite, read from their last
    // outputs (both channels): a section's next output subtracts a1 times
    // its last one, which is not finite when that is not (any a1 times ±inf
    // or NaN is ±inf or NaN; 0 times ±inf is NaN), and a sum with a term
    // that is not finite is not finite either; the flush leaves such values
    // as they are. So once an output is not finite, so is every later one,
    // the last of the piece included.
    bool outputsFinite() const noexcept
    {
        bool all = std::isfinite (firstOrder.yl1) && std::isfinite (firstOrder.yr1);
        for (const auto& s : sections)
            all = all && std::isfinite (s.yl1) && std::isfinite (s.yr1);
        return all;
    }
};

inline void FilterCascaded::processBlock (double* pairs, int numPairs, BlockPath path) noexcept
{
    if (path == BlockPath::softwareFlush)
        processBlockWith<true> (pairs, numPairs);
    else if (path == BlockPath::avx2)
        processBlockAvx2 (pairs, numPairs);
    else
        processBlockWith<false> (pairs, numPairs);
}

inline void FilterCascaded::processBlockAvx2 (double* pairs, int numPairs) noexcept
{
    Smoother::Glide g[numSlopes] = { { slopeGains[0], slope == 0 ? 1.0 : 0.0 },
                                     { slopeGains[1], slope == 1 ? 1.0 : 0.0 },
                                     { slopeGains[2], slope == 2 ? 1.0 : 0.0 },
                                     { slopeGains[3], slope == 3 ? 1.0 : 0.0 } };

    alignas (16) double first[2 * piece], after1[2 * piece], after2[2 * piece], after3[2 * piece];

    for (int start = 0; start < numPairs; start += piece)
    {
        double* const x = pairs + 2 * start;
        const int n = std::min (piece, numPairs - start);
        runSectionsAvx2 (x, first, after1, after2, after3, n);
        blendPiece (first, after1, after2, x, x, n, g, outputsFinite());
    }

    for (int k = 0; k < numSlopes; ++k)
        slopeGains[(size_t) k].current = g[k].current;
}

template <bool applyFlush>
void FilterCascaded::processBlockWith (double* pairs, int numPairs) noexcept
{
    using namespace StereoPair;

    PieceRegisters r (sections, firstOrder);

    Smoother::Glide g[numSlopes] = { { slopeGains[0], slope == 0 ? 1.0 : 0.0 },
                                     { slopeGains[1], slope == 1 ? 1.0 : 0.0 },
                                     { slopeGains[2], slope == 2 ? 1.0 : 0.0 },
                                     { slopeGains[3], slope == 3 ? 1.0 : 0.0 } };

    alignas (16) double first[2 * piece], after1[2 * piece], after2[2 * piece], after3[2 * piece], after4[2 * piece];

#if HALVERN_FLUSH_IN_SOFTWARE
    const bool plainMayRun = applyFlush && r.coefficientsClear();
#endif

    for (int start = 0; start < numPairs; start += piece)
    {
        double* const x = pairs + 2 * start;
        const int n = std::min (piece, numPairs - start);

        NoCheck noCheck;
#if HALVERN_FLUSH_IN_SOFTWARE
        // The emulated flush costs several operations per operation. A
        // piece whose every coefficient and value is 0 or far from the
        // subnormal range (SmallValues) runs on the plain operations, which
        // then give the same bits; where a check fails, the piece runs again
        // from its start (its input still in x) on the emulated ones. A
        // state that is not clear already (a tail on its way to zero, for
        // as long as it takes) goes to them at once.
        bool done = false;
        SmallValues check;
        r.noteState (check);
        if (plainMayRun && check.allClear())
        {
            const PieceRegisters before = r;
            r.template runPiece<true, PlainOps> (x, first, after1, after2, after3, after4, n, check);
            done = check.allClear();
            if (! done)
                r = before;
        }
        if (! done)
#endif
            r.template runPiece<applyFlush, FlushedOps> (x, first, after1, after2, after3, after4, n, noCheck);

        // The blend checks the piece's last outputs in the stored state.
        r.storeOutputs (sections, firstOrder);
#if HALVERN_FLUSH_IN_SOFTWARE
        blendPiece (first, after1, after2, after4, x, n, g, outputsFinite(), done);
#else
        blendPiece (first, after1, after2, after4, x, n, g, outputsFinite());
#endif
    }

    r.storeOutputs (sections, firstOrder);
    firstOrder.xl1 = StereoPair::left (r.fx1);
    firstOrder.xr1 = StereoPair::right (r.fx1);
    for (int k = 0; k < numSlopes; ++k)
        slopeGains[(size_t) k].current = g[k].current;
}
