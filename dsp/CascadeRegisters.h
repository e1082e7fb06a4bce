#pragma once

#include "Filter.h"
#include "FirstOrderFilter.h"
#include "StereoPair.h"

#include <array>

// FilterCascaded's sections in registers for its block paths: one
// second-order section (SectionRegisters), and the first-order section with
// the four second-order ones run as a pipeline over one piece of a block
// (PieceRegisters), on the operations Ops (StereoPair::FlushedOps, or
// StereoPair::PlainOps where a check shows them to give the same bits),
// every value they multiply going to a check's note().

// One second-order section's coefficients and state.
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

    template <bool applyFlush, typename Ops = StereoPair::FlushedOps, typename Check = StereoPair::NoCheck>
    StereoPair::Pair step (StereoPair::Pair x, Check& check) noexcept
    {
        using namespace StereoPair;
        Pair y = Ops::sub (
            Ops::sub (Ops::add (Ops::add (Ops::mul (b0, x), Ops::mul (b1, x1)), Ops::mul (b2, x2)), Ops::mul (a1, y1)),
            Ops::mul (a2, y2));
        if constexpr (applyFlush)
            y = flush (y);
        check.note (y);
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        return y;
    }

#if HALVERN_FLUSH_IN_SOFTWARE
    bool coefficientsClear() const noexcept
    {
        using namespace StereoPair;
        return StereoPair::SmallValues::coefficientClear (left (b0)) &&
               StereoPair::SmallValues::coefficientClear (left (b1)) &&
               StereoPair::SmallValues::coefficientClear (left (b2)) &&
               StereoPair::SmallValues::coefficientClear (left (a1)) &&
               StereoPair::SmallValues::coefficientClear (left (a2));
    }
#endif

    template <typename Check>
    void noteState (Check& check) const noexcept
    {
        check.note (x1);
        check.note (x2);
        check.note (y1);
        check.note (y2);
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

// The first-order section and the four sections in registers, run as a
// pipeline over one piece.
struct PieceRegisters
{
    SectionRegisters s1, s2, s3, s4;
    StereoPair::Pair fb0, fb1, fa1, fx1, fy1;

    PieceRegisters (const std::array<Filter, 4>& sections, const FirstOrderFilter& firstOrder) noexcept
        : s1 (sections[0])
        , s2 (sections[1])
        , s3 (sections[2])
        , s4 (sections[3])
        , fb0 (StereoPair::broadcast (firstOrder.b0))
        , fb1 (StereoPair::broadcast (firstOrder.b1))
        , fa1 (StereoPair::broadcast (firstOrder.a1))
        , fx1 (StereoPair::make (firstOrder.xl1, firstOrder.xr1))
        , fy1 (StereoPair::make (firstOrder.yl1, firstOrder.yr1))
    {
    }

#if HALVERN_FLUSH_IN_SOFTWARE
    bool coefficientsClear() const noexcept
    {
        using StereoPair::left;
        using StereoPair::SmallValues;
        return s1.coefficientsClear() && s2.coefficientsClear() && s3.coefficientsClear() && s4.coefficientsClear() &&
               SmallValues::coefficientClear (left (fb0)) && SmallValues::coefficientClear (left (fb1)) &&
               SmallValues::coefficientClear (left (fa1));
    }
#endif

    template <typename Check>
    void noteState (Check& check) const noexcept
    {
        s1.noteState (check);
        s2.noteState (check);
        s3.noteState (check);
        s4.noteState (check);
        check.note (fx1);
        check.note (fy1);
    }

    // The sections' states and the first-order section's outputs (its
    // inputs are the caller's to store).
    void storeOutputs (std::array<Filter, 4>& sections, FirstOrderFilter& firstOrder) const noexcept
    {
        s1.storeState (sections[0]);
        s2.storeState (sections[1]);
        s3.storeState (sections[2]);
        s4.storeState (sections[3]);
        firstOrder.yl1 = StereoPair::left (fy1);
        firstOrder.yr1 = StereoPair::right (fy1);
    }

    // The four sections are in series, so one sample's path through them
    // is long. Running them as a pipeline, section k on sample
    // i - (k - 1) lag in the same step, keeps four independent
    // recursions in flight; every sample still meets the same operations
    // in the same order. With lag 3 the path from one section's output
    // through memory into the next section's first product and sums
    // spreads over three steps and no longer sets the pace. The outputs
    // go to `first` and `after1` to `after4`, `x` is left as it is (a
    // piece can run again); every input and output goes to
    // check.note().
    template <bool applyFlush, typename Ops, typename Check>
    void runPiece (const double* x, double* first, double* after1, double* after2, double* after3, double* after4,
                   int n, Check& check) noexcept
    {
        using namespace StereoPair;
        constexpr int lag = 3;
        for (int i = 0; i < n + 3 * lag; ++i)
        {
            if (i >= 3 * lag)
                store (after4 + 2 * (i - 3 * lag),
                       s4.template step<applyFlush, Ops> (load (after3 + 2 * (i - 3 * lag)), check));
            if (i >= 2 * lag && i - 2 * lag < n)
                store (after3 + 2 * (i - 2 * lag),
                       s3.template step<applyFlush, Ops> (load (after2 + 2 * (i - 2 * lag)), check));
            if (i >= lag && i - lag < n)
                store (after2 + 2 * (i - lag),
                       s2.template step<applyFlush, Ops> (load (after1 + 2 * (i - lag)), check));
            if (i < n)
            {
                const Pair in = load (x + 2 * i);
                check.note (in);
                Pair y = Ops::sub (Ops::add (Ops::mul (fb0, in), Ops::mul (fb1, fx1)), Ops::mul (fa1, fy1));
                if constexpr (applyFlush)
                    y = flush (y);
                check.note (y);
                fy1 = y;
                fx1 = in;
                store (first + 2 * i, y);
                store (after1 + 2 * i, s1.template step<applyFlush, Ops> (in, check));
            }
        }
    }
};
