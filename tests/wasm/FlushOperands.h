#pragma once

// Operands for the test of the flush-to-zero emulation (FlushOps.h): pairs
// whose products, sums and differences land on both sides of the smallest
// normal double, the products within 2^-1076 below it included (where FTZ
// decides on the unbounded rounding), floats around the smallest normal
// float and doubles around the float's rounding threshold. Every double
// operand is normal, zero, infinite or NaN, as every value the chain's
// block path computes with is under the emulation (the chain's float
// inputs are read through DAZ first).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace FlushOperands
{
struct Table
{
    std::vector<double> a, b; // lane-wise pairs: 2 * numPairs each
    std::vector<float> floats;
    std::vector<double> doubles;
};

inline double fromBits (std::uint64_t bits)
{
    double d;
    std::memcpy (&d, &bits, sizeof d);
    return d;
}

inline Table make()
{
    Table t;
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    const auto next = [&state]
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const auto significand = [&next] (int kind)
    {
        // 1, 1 + ulp, 2 - ulp, or random
        switch (kind % 4)
        {
            case 0: return 1.0;
            case 1: return 1.0 + 0x1p-52;
            case 2: return 2.0 - 0x1p-52;
            default: return 1.0 + (double) (next() >> 12) * 0x1p-52;
        }
    };
    const auto push = [&t] (double x, double y)
    {
        t.a.push_back (x);
        t.b.push_back (y);
    };

    // Products around 2^-1022: factors of every exponent split.
    for (int i = 0; i < 40000; ++i)
    {
        const int e1 = -600 + (int) (next() % 1200) / 2;
        const int k = (int) (next() % 6) - 3;
        const double x = std::ldexp (significand ((int) next()), e1);
        const double y = std::ldexp (significand ((int) next()), -1022 - e1 + k);
        push ((next() & 1) ? -x : x, (next() & 1) ? -y : y);
    }
    // The ties and near-ties just below 2^-1022: (1 - 2^-53) * 2^-1022 and
    // neighbours.
    for (std::uint64_t m = 0; m < 64; ++m)
        for (const double y : { 0x1p-1022, 0x1.0000000000001p-1022, 0x1.0000000000002p-1022 })
        {
            push (fromBits (0x3fefffffffffffffull - m), y);
            push (-fromBits (0x3fefffffffffffffull - m), y);
        }
    // Sums and differences that cancel down to around 2^-1022.
    for (int i = 0; i < 20000; ++i)
    {
        const double x = std::ldexp (significand ((int) next()), -1022 + (int) (next() % 4));
        double y = x + std::ldexp ((double) ((int) (next() % 65536) - 32768), -1074);
        if (std::abs (y) < 0x1p-1022)
            y = x; // no subnormal operand
        push (x, (next() & 1) ? y : -y);
    }
    // Zeros, infinities and NaN with ordinary and tiny values.
    const double specials[] = { 0.0, -0.0, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                0x1p-1022, -0x1p-1022, 1.0, 0x1p-600, 0x1p1000 };
    for (const double x : specials)
        for (const double y : specials)
            push (x, y);
    if (t.a.size() % 2 != 0)
        push (1.0, 1.0);

    // Floats: subnormal, around the smallest normal, ordinary.
    for (std::uint32_t bits = 0; bits < 4096; ++bits)
        for (const std::uint32_t base : { 0u, 0x007ff000u, 0x00800000u - 2048u, 0x3f800000u })
        {
            const std::uint32_t b = base + bits;
            for (const std::uint32_t sign : { 0u, 0x80000000u })
            {
                float f;
                const std::uint32_t s = b | sign;
                std::memcpy (&f, &s, sizeof f);
                t.floats.push_back (f);
            }
        }
    // Doubles around the float's smallest normal and the rounding threshold
    // just below it (0x1.ffffffp-127), and through the float subnormals.
    for (const double centre : { 0x1p-126, 0x1.ffffffp-127, 0x1.fffffep-127, 0x1p-140, 0x1p-149, 0x1p-150 })
        for (int k = -300; k <= 300; ++k)
        {
            const double d = centre + std::ldexp ((double) k, std::ilogb (centre) - 52);
            t.doubles.push_back (d);
            t.doubles.push_back (-d);
        }
    for (int i = 0; i < 20000; ++i)
        t.doubles.push_back (std::ldexp (significand ((int) next()), -160 + (int) (next() % 40)));
    t.floats.resize (t.doubles.size() > t.floats.size() ? t.doubles.size() : t.floats.size(), 1.0f);
    t.doubles.resize (t.floats.size(), 1.0);
    return t;
}
} // namespace FlushOperands
