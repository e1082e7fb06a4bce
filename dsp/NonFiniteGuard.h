#pragma once

#include <cstdint>
#include <cstring>

// Replaces every NaN and infinity in a block of samples by silence (+0), and
// leaves every finite sample as it is, bit for bit. Run on the input before
// anything else reads it, it keeps non-finite values out of every filter,
// slew and delay state, where one would otherwise stay until the next reset.
namespace NonFiniteGuard
{
inline void silence (float* samples, int numSamples) noexcept
{
    // A float is non-finite exactly when all its exponent bits are set. The
    // test on the bits, with every sample stored back, runs vectorised.
    constexpr std::uint32_t exponentBits = 0x7f800000u;

    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        bits = (bits & exponentBits) == exponentBits ? 0u : bits;
        std::memcpy (samples + i, &bits, sizeof bits);
    }
}
} // namespace NonFiniteGuard
