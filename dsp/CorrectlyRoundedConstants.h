#pragma once

#include <cstdint>

// The constants of the correctly rounded functions to 640 bits: an integer
// word, then twenty fraction words, most significant first, each rounded to
// the nearest at its last bit (computed with 900-bit arithmetic).
namespace CorrectlyRounded::detail::Constants
{
inline constexpr int constantWords = 21;

// ln 2
inline constexpr std::uint32_t ln2[constantWords] = {
    0x00000000, 0xb17217f7, 0xd1cf79ab, 0xc9e3b398, 0x03f2f6af, 0x40f34326,
    0x7298b62d, 0x8a0d175b, 0x8baafa2b, 0xe7b87620, 0x6debac98, 0x559552fb,
    0x4afa1b10, 0xed2eae35, 0xc1382144, 0x27573b29, 0x1169b825, 0x3e96ca16,
    0x224ae8c5, 0x1acbda11, 0x317c387f,
};

// ln 10
inline constexpr std::uint32_t ln10[constantWords] = {
    0x00000002, 0x4d763776, 0xaaa2b05b, 0xa95b58ae, 0x0b4c28a3, 0x8a3fb3e7,
    0x6977e43a, 0x0f187a08, 0x07c0b5ca, 0x58bc0b5e, 0xc6a04173, 0x31c32f00,
    0xb17c35a0, 0xb1889061, 0x042f8b6b, 0xee3de210, 0x0b945b59, 0xe0b3e28a,
    0x2a324479, 0xd96a9b0e, 0xc360c7f0,
};

// pi / 2
inline constexpr std::uint32_t halfPi[constantWords] = {
    0x00000001, 0x921fb544, 0x42d18469, 0x898cc517, 0x01b839a2, 0x52049c11,
    0x14cf98e8, 0x04177d4c, 0x76273644, 0xa29410f3, 0x1c6809bb, 0xdf2a3367,
    0x9a748636, 0x605614db, 0xe4be286e, 0x9fc26ada, 0xdaa3848b, 0xc90b6aec,
    0xc4bcfd8d, 0xe89885d3, 0x4c6fdad6,
};

} // namespace CorrectlyRounded::detail::Constants
