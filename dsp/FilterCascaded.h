#pragma once

#include "BlockPath.h"
#include "Filter.h"
#include "FirstOrderFilter.h"
#include "Smoother.h"
#include "StereoPair.h"

#include <algorithm>
#include <array>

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
    void initialize (double sampleRate);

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

    std::array<Filter, 4> sections;
    FirstOrderFilter firstOrder;
    int slope = 0;
    std::array<Smoother, numSlopes> slopeGains;

private:
    template <bool applyFlush>
    void processBlockWith (double* pairs, int numPairs) noexcept;

    struct SectionRegisters
    {
        StereoPair::Pair b0, b1, b2, a1, a2, x1, x2, y1, y2;

        explicit SectionRegisters (const Filter& f) noexcept
            : b0 (StereoPair::broadcast (f.b0))
            , b1 (StereoPair::broadcast (f.b1))
            , b2 (StereoPair::broadcast (f.b2))
            , a1 (StereoPair::broadcast (f.a1))
            , a2 (StereoPair::broadcast (f.a2))
            , x1 (StereoPair::make (f.xl1, f.xr1))
            , x2 (StereoPair::make (f.xl2, f.xr2))
            , y1 (StereoPair::make (f.yl1, f.yr1))
            , y2 (StereoPair::make (f.yl2, f.yr2))
        {
        }

        template <bool applyFlush>
        StereoPair::Pair step (StereoPair::Pair x) noexcept
        {
            using namespace StereoPair;
            Pair y = sub (sub (add (add (mul (b0, x), mul (b1, x1)), mul (b2, x2)), mul (a1, y1)), mul (a2, y2));
            if constexpr (applyFlush)
                y = flush (y);
            y2 = y1;
            y1 = y;
            x2 = x1;
            x1 = x;
            return y;
        }

        void storeState (Filter& f) const noexcept
        {
            using namespace StereoPair;
            f.xl1 = left (x1);
            f.xr1 = right (x1);
            f.xl2 = left (x2);
            f.xr2 = right (x2);
            f.yl1 = left (y1);
            f.yr1 = right (y1);
            f.yl2 = left (y2);
            f.yr2 = right (y2);
        }
    };
};

inline void FilterCascaded::processBlock (double* pairs, int numPairs, BlockPath path) noexcept
{
    if (path == BlockPath::softwareFlush)
        processBlockWith<true> (pairs, numPairs);
    else
        processBlockWith<false> (pairs, numPairs);
}

template <bool applyFlush>
void FilterCascaded::processBlockWith (double* pairs, int numPairs) noexcept
{
    using namespace StereoPair;

    SectionRegisters s1 (sections[0]), s2 (sections[1]), s3 (sections[2]), s4 (sections[3]);

    const Pair fb0 = broadcast (firstOrder.b0), fb1 = broadcast (firstOrder.b1), fa1 = broadcast (firstOrder.a1);
    Pair fx1 = make (firstOrder.xl1, firstOrder.xr1), fy1 = make (firstOrder.yl1, firstOrder.yr1);

    Smoother::Glide g[numSlopes] = { { slopeGains[0], slope == 0 ? 1.0 : 0.0 },
                                     { slopeGains[1], slope == 1 ? 1.0 : 0.0 },
                                     { slopeGains[2], slope == 2 ? 1.0 : 0.0 },
                                     { slopeGains[3], slope == 3 ? 1.0 : 0.0 } };

    // The four sections are in series, so one sample's path through them is
    // long. Running them as a pipeline, section k on sample i - k + 1 in the
    // same step, keeps four independent recursions in flight; every sample
    // still meets the same operations in the same order.
    constexpr int piece = 64;
    alignas (16) double first[2 * piece], after1[2 * piece], after2[2 * piece], after3[2 * piece];

    for (int start = 0; start < numPairs; start += piece)
    {
        double* const x = pairs + 2 * start;
        const int n = std::min (piece, numPairs - start);

        for (int i = 0; i < n + 3; ++i)
        {
            if (i >= 3)
                store (x + 2 * (i - 3), s4.template step<applyFlush> (load (after3 + 2 * (i - 3))));
            if (i >= 2 && i - 2 < n)
                store (after3 + 2 * (i - 2), s3.template step<applyFlush> (load (after2 + 2 * (i - 2))));
            if (i >= 1 && i - 1 < n)
                store (after2 + 2 * (i - 1), s2.template step<applyFlush> (load (after1 + 2 * (i - 1))));
            if (i < n)
            {
                const Pair in = load (x + 2 * i);
                Pair y = sub (add (mul (fb0, in), mul (fb1, fx1)), mul (fa1, fy1));
                if constexpr (applyFlush)
                    y = flush (y);
                fy1 = y;
                fx1 = in;
                store (first + 2 * i, y);
                store (after1 + 2 * i, s1.template step<applyFlush> (in));
            }
        }

        for (int i = 0; i < n; ++i)
        {
            const double g0 = g[0].next(), g1 = g[1].next(), g2 = g[2].next(), g3 = g[3].next();
            const Pair out = add (add (add (add (broadcast (0.0), mul (load (first + 2 * i), broadcast (g0))),
                                            mul (load (after1 + 2 * i), broadcast (g1))),
                                       mul (load (after2 + 2 * i), broadcast (g2))),
                                  mul (load (x + 2 * i), broadcast (g3)));
            store (x + 2 * i, out);
        }
    }

    s1.storeState (sections[0]);
    s2.storeState (sections[1]);
    s3.storeState (sections[2]);
    s4.storeState (sections[3]);
    firstOrder.xl1 = left (fx1);
    firstOrder.xr1 = right (fx1);
    firstOrder.yl1 = left (fy1);
    firstOrder.yr1 = right (fy1);
    for (int k = 0; k < numSlopes; ++k)
        slopeGains[(size_t) k].current = g[k].current;
}
