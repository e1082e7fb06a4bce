#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// The correctly rounded results of every coefficient argument
// (CoefficientArguments.h), as 64-bit FNV-1a hashes of their bits: the MPFR
// test (Linux) checks that MPFR's results give these hashes, the digest test
// (every platform, Windows under Wine too) that CorrectlyRounded's do. A
// build that rounds one argument differently fails the digest test.
//
// When the arguments change (a new parameter, range or sample rate), the
// MPFR test prints the new counts and hashes to put here.
namespace CorrectlyRoundedDigests
{
struct Digest
{
    const char* name;
    std::size_t count;
    std::uint64_t argumentsHash;
    std::uint64_t resultsHash;
};

inline constexpr Digest digests[] = {
    { "sin", 222942, 0x9ea97cabab86cef4ull, 0x8261c236c5c2f52aull },
    { "cos", 222942, 0x9ea97cabab86cef4ull, 0xb5a19d937e2d674full },
    { "sinh", 1, 0x6b0a7e6a9d3e7c51ull, 0xc02b5eadb68b5ffaull },
    { "exp", 2315, 0x49b49432bf3ed057ull, 0x6af5295c8f1b2691ull },
    { "exp2", 101, 0xcf6b68990c6fab49ull, 0x95fa0e545f9e5e38ull },
    { "exp10", 1057, 0xe524c6012092cea4ull, 0xd1b9b6633ed5538bull },
};

inline const Digest* find (const char* name)
{
    for (const auto& d : digests)
        if (std::strcmp (d.name, name) == 0)
            return &d;
    return nullptr;
}

// FNV-1a over the bits of each value, in order.
inline std::uint64_t hashOf (const std::vector<double>& values)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const double v : values)
    {
        unsigned char bytes[sizeof v];
        std::memcpy (bytes, &v, sizeof v);
        for (const unsigned char b : bytes)
            h = (h ^ b) * 1099511628211ull;
    }
    return h;
}
} // namespace CorrectlyRoundedDigests
