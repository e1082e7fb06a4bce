#pragma once

// The correctly rounded functions (CorrectlyRounded.h) with the precision
// their evaluation starts at: double-double normally
// (CorrectlyRoundedFast.h), then 128, 256 and 512 fraction bits for the hard
// cases that the one before cannot decide. Starting higher gives the same
// results more slowly; the tests do it to check the precisions that the
// coefficients' arguments rarely or never reach.
namespace CorrectlyRounded::detail
{
enum class FirstLevel
{
    doubleDouble, // double-double, then 128 bits, 256, 512
    fast,         // 128 bits, then 256, then 512
    slow,         // 256 bits, then 512
    slowest       // 512 bits
};

double sin (double x, FirstLevel first) noexcept;
double cos (double x, FirstLevel first) noexcept;
void sinCos (double x, double& sinX, double& cosX, FirstLevel first) noexcept;
double sinh (double x, FirstLevel first) noexcept;
double exp (double x, FirstLevel first) noexcept;
double exp2 (double x, FirstLevel first) noexcept;
double exp10 (double x, FirstLevel first) noexcept;
} // namespace CorrectlyRounded::detail
