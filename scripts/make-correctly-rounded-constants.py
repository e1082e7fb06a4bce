#!/usr/bin/env python3
# Writes dsp/CorrectlyRoundedConstants.h, the constants and tables of the
# correctly rounded functions, with mpmath at 1200 bits:
#   python3 scripts/make-correctly-rounded-constants.py > dsp/CorrectlyRoundedConstants.h
from mpmath import mp, mpf, log, pi, floor, exp, sin, cos, factorial
mp.prec = 1200
FR = 10
def words(v):
    scaled = int(floor(v * (mpf(2) ** (64*FR)) + mpf(1)/2))
    ws = []
    for i in range(FR + 1):
        ws.append(scaled & 0xffffffffffffffff); scaled >>= 64
    assert scaled == 0
    ws.reverse()
    return ws
def fmt(ws, indent):
    out=[]
    for i in range(0,len(ws),3):
        out.append(indent + ", ".join("0x%016xull" % w for w in ws[i:i+3]) + ",")
    return "\n".join(out)
def single(name, v, comment):
    return "// %s\ninline constexpr Words %s = { {\n%s\n} };\n" % (comment, name, fmt(words(v), "    "))
def table(name, vals, comment):
    body = "\n".join("    { {\n%s\n    } }," % fmt(words(v), "        ") for v in vals)
    return "// %s\ninline constexpr Words %s[] = {\n%s\n};\n" % (comment, name, body)
print("""#pragma once

#include <cstdint>

// The constants and tables of the correctly rounded functions to 640 bits:
// an integer word, then ten fraction words of 64 bits, most significant
// first, each rounded to the nearest at its last bit (computed with 1200-bit
// arithmetic by a script, not by this program).
namespace CorrectlyRounded::detail::Constants
{
// clang-format off
inline constexpr int constantWords = 11;

struct Words
{
    std::uint64_t w[constantWords];
};
""")
print(single("ln2", log(2), "ln 2"))
print(single("ln10", log(10), "ln 10"))
print(single("halfPi", pi/2, "pi / 2"))
print("inline constexpr int expTableLowest = -23;\n")
print(table("expTable", [exp(mpf(j)/64) for j in range(-23,24)], "e^(j/64) for j = -23 ... 23"))
print("inline constexpr int trigTableSize = 27;\n")
print(table("sinTable", [sin(mpf(j)/32) for j in range(0,27)], "sin (j/32) for j = 0 ... 26"))
print(table("cosTable", [cos(mpf(j)/32) for j in range(0,27)], "cos (j/32) for j = 0 ... 26"))
print("inline constexpr int factorialTableSize = 100;\n")
print(table("inverseFactorial", [1/factorial(n) for n in range(0,100)], "1/n! for n = 0 ... 99"))
print("// clang-format on")
print("} // namespace CorrectlyRounded::detail::Constants")
