#pragma once

// The elementary functions of the coefficient computations, correctly
// rounded: each returns the double nearest to the exact value (ties to
// even, which no argument of these functions meets except 10^23). The
// C library's functions round some arguments differently on each platform
// (glibc, MinGW's runtime, musl under emscripten); these give the same bits
// on every compiler and processor, so every build computes the same
// coefficients.
//
// Method: a fast first attempt in double-double arithmetic (about 106
// bits; CorrectlyRoundedFast.h) with a proven error bound of about 2^-80,
// and a test whether every value the bound allows rounds to the same
// double. It decides all but a few arguments in 2^26 (2 of the
// coefficients' 449,338 arguments, whose values lie within 2^-77 of a
// rounding boundary). The others take the wide path: the
// argument reduced exactly (x = k ln 2 + r for the exponentials,
// x = k pi/2 + r for sin and cos), with the constants held to 640 bits, and
// the function of the reduced argument a table entry (e^(j/64), sin and
// cos of j/32) times a short Taylor series, in fixed-point integer
// arithmetic (WideFixed.h) with 128 fraction bits and a proven error bound
// of about 2^-117 (CorrectlyRoundedSeries.h), rounded only when every value
// the bound allows rounds to the same double (NearestDouble.h); the
// hardest cases are computed again with 256 and then 512 fraction bits
// (Ziv's strategy; CorrectlyRoundedLevels.h lets the tests start at any
// level). Tiny arguments whose result is known in closed form (sin x = x
// below 2^-26 and the like) and exact cases (integer powers of 2 and 10)
// are answered directly. Whichever path decides, the result is the correctly
// rounded value: the first attempt's floating-point arithmetic (IEEE
// binary64, rounding to nearest, no FMA contraction: -ffp-contract=off)
// changes only how often the wide path runs, never a result, and the wide
// path uses no floating-point operation but exact ones (and guesses that
// the reduction makes exact). The flush-to-zero mode of the audio thread
// changes neither.
//
// Domain: every double for exp, exp2, exp10 and sinh; |x| < 2^30 for sin and
// cos, which return NaN beyond (the coefficients use 0 < x <= pi). A call
// costs about 45 to 75 ns on the first attempt and a few hundred ns on the
// wide path: meant for coefficient updates, not for per-sample use.
namespace CorrectlyRounded
{
double sin (double x) noexcept;
double cos (double x) noexcept;
// sin x and cos x at once, each the same as above, for about the cost of one.
void sinCos (double x, double& sinX, double& cosX) noexcept;
double sinh (double x) noexcept;
double exp (double x) noexcept;
// 2^x, the same as pow (2, x).
double exp2 (double x) noexcept;
// 10^x, the same as pow (10, x).
double exp10 (double x) noexcept;
} // namespace CorrectlyRounded
