#include "FlushOps.h"

#include "dsp/AttackReleaseSmoother.h"
#include "dsp/CascadeRegisters.h"
#include "dsp/Flush.h"
#include "dsp/StereoPair.h"

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" void halvern_flush_ops (const double* a, const double* b, int numPairs, double* products, double* sums,
                                   double* differences, const float* floats, double* widened, const double* doubles,
                                   float* narrowed, int numValues)
{
    using namespace StereoPair;
    for (int i = 0; i < numPairs; ++i)
    {
        const Pair x = loadUnaligned (a + 2 * i), y = loadUnaligned (b + 2 * i);
        storeUnaligned (products + 2 * i, mul (x, y));
        storeUnaligned (sums + 2 * i, add (x, y));
        storeUnaligned (differences + 2 * i, sub (x, y));
    }
    for (int i = 0; i < numValues; ++i)
    {
        widened[i] = Flush::fromFloat (floats[i]);
        narrowed[i] = Flush::toFloat (doubles[i]);
    }
}

#if HALVERN_FLUSH_IN_SOFTWARE
namespace
{
struct Operands
{
    std::uint64_t state = 0x2545f4914f6cdd1dull;

    std::uint64_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }

    // 2^e times a random significand, of a random sign, e one time in two
    // anywhere in [low, high], one in four next to `bound`, else in
    // [-4, 3]; 0 one time in 8.
    double around (int low, int high, int bound) noexcept
    {
        const std::uint64_t r = next();
        if (r % 8 == 0)
            return (r & 8) != 0 ? 0.0 : -0.0;
        const std::uint64_t pick = (r >> 4) % 4, spread = next();
        const int e = pick < 2    ? low + (int) (spread % (std::uint64_t) (high - low + 1))
                      : pick == 2 ? bound - 1 + (int) (spread % 3)
                                  : -4 + (int) (spread % 8);
        const double significand = 1.0 + (double) (next() >> 12) * 0x1p-52;
        return ((r & 16) != 0 ? -1.0 : 1.0) * std::ldexp (significand, e);
    }

    double value() noexcept { return around (-1022, -840, -869); }
    double coefficient() noexcept { return around (-160, 0, -100); }

    // Nearly -v (a few units in the last place off), so that a sum with a
    // product of v cancels down to its last bits.
    double nearlyMinus (double v) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &v, sizeof bits);
        if ((bits << 1) != 0)
            bits += next() % 5;
        double w;
        std::memcpy (&w, &bits, sizeof w);
        return -w;
    }
};

bool sameBits (StereoPair::Pair a, StereoPair::Pair b) noexcept
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

extern "C" int halvern_checked_chains (int count, int* clear)
{
    using namespace StereoPair;
    Operands o;
    int wrong = 0, clearChains = 0;
    const auto pair = [] (double l, double r) { return make (l, r); };

    for (int i = 0; i < count; ++i)
    {
        const auto result = [&] (Pair plain, Pair emulated, const SmallValues& check, bool coefficientsClear)
        {
            if (! coefficientsClear || ! check.allClear())
                return;
            ++clearChains;
            wrong += sameBits (plain, emulated) ? 0 : 1;
        };

        // A second-order section's step, its first two products made to
        // cancel one time in two, its other terms 0 one time in two.
        {
            Filter f;
            f.b0 = o.coefficient();
            f.b1 = (i & 1) != 0 ? f.b0 : o.coefficient();
            f.b2 = o.coefficient();
            f.a1 = o.coefficient();
            f.a2 = o.coefficient();
            f.xl1 = o.value();
            f.xr1 = o.value();
            f.xl2 = o.value();
            f.xr2 = o.value();
            f.yl1 = o.value();
            f.yr1 = o.value();
            f.yl2 = o.value();
            f.yr2 = o.value();
            if ((i & 4) != 0)
            {
                // Only the first two products, so that what their sum
                // cancels to is the result.
                f.xl2 = f.xr2 = f.yl1 = f.yr1 = f.yl2 = f.yr2 = 0.0;
            }
            const Pair x =
                (i & 1) != 0 ? pair (o.nearlyMinus (f.xl1), o.nearlyMinus (f.xr1)) : pair (o.value(), o.value());
            SectionRegisters plain (f), emulated (f);
            SmallValues check;
            plain.noteState (check);
            check.note (x);
            NoCheck none;
            const Pair p = plain.step<true, PlainOps> (x, check);
            const Pair e = emulated.step<true, FlushedOps> (x, none);
            result (p, e, check,
                    SmallValues::coefficientClear (f.b0) && SmallValues::coefficientClear (f.b1) &&
                        SmallValues::coefficientClear (f.b2) && SmallValues::coefficientClear (f.a1) &&
                        SmallValues::coefficientClear (f.a2));
        }

        // A slew's step, the input one time in two nearly the current value.
        {
            const Pair current = pair (o.value(), o.value());
            const Pair x = (i & 1) != 0 ? pair (-o.nearlyMinus (left (current)), -o.nearlyMinus (right (current)))
                                        : pair (o.value(), o.value());
            const double attack = std::abs (o.coefficient()), release = std::abs (o.coefficient());
            SmallValues check;
            check.note (current);
            check.note (x);
            const Pair a = broadcast (attack), r = broadcast (release);
            result (AttackReleaseSmoother::stepPair<true, PlainOps> (current, x, a, r),
                    AttackReleaseSmoother::stepPair<true> (current, x, a, r), check,
                    SmallValues::coefficientClear (attack) && SmallValues::coefficientClear (release));
        }

        // The fold, w (1 - k) + m, m one time in two nearly -w (1 - k).
        {
            const Pair w = pair (o.value(), o.value());
            const double k = (i & 2) != 0 ? 1.0 - std::abs (o.coefficient()) : std::abs (o.coefficient());
            const double m = (i & 1) != 0 ? o.nearlyMinus (left (w) * (1.0 - k)) : o.value();
            SmallValues check;
            check.note (w);
            check.note (broadcast (m));
            result (PlainOps::add (PlainOps::mul (w, broadcast (1.0 - k)), broadcast (m)),
                    add (mul (w, broadcast (1.0 - k)), broadcast (m)), check, true);
        }
    }
    *clear = clearChains;
    return wrong;
}
#endif
