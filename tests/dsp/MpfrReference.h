/*
 * Gives a test the expected double for a function and argument. referenceFor() turns a name into a
 * table row, whose MPFR function goes through an Mpfr object, and sameBits() then judges the
 * result. An Mpfr object changes MPFR's exponent range for as long as it lives, so other MPFR work
 * in that thread is confined to it too.
 */
#pragma once

// MPFR's correct rounding of the functions that CorrectlyRounded.h
// computes, for the tests that compare with it (Linux, with libmpfr-dev).

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace MpfrReference
{
using MpfrFunction = int (*) (mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The double nearest to f (x) by MPFR.
class Mpfr
{
public:
    Mpfr()
        : oldMin (mpfr_get_emin())
        , oldMax (mpfr_get_emax())
    {
        // MPFR significands lie in [0.5, 1), so the smallest subnormal, 2^-1074 = 0.5 * 2^-1073,
        // has exponent -1073, and the largest double, just under 2^1024, has 1024.
        mpfr_set_emin (-1073);
        mpfr_set_emax (1024);
        mpfr_init2 (in, 53);
        mpfr_init2 (out, 53);
    }

    ~Mpfr()
    {
        mpfr_clear (in);
        mpfr_clear (out);
        mpfr_set_emin (oldMin);
        mpfr_set_emax (oldMax);
    }

    // A copy would share the numbers' memory and clear it twice.
    Mpfr (const Mpfr&) = delete;
    Mpfr& operator= (const Mpfr&) = delete;

    double operator() (MpfrFunction f, double x)
    {
        mpfr_set_d (in, x, MPFR_RNDN);
        const int ternary = f (out, in, MPFR_RNDN);
        // Below 2^-1022 a double has fewer than 53 bits, so out is rounded again; ternary tells
        // which way the first rounding went, which keeps a tie from being rounded twice.
        mpfr_subnormalize (out, ternary, MPFR_RNDN);
        return mpfr_get_d (out, MPFR_RNDN);
    }

private:
    mpfr_exp_t oldMin, oldMax;
    mpfr_t in, out;
};

struct Reference
{
    const char* name;
    MpfrFunction mpfr;
    double (*library) (double); // what the coefficients used before: glibc
};

inline double glibcSin (double x)
{
    return std::sin (x);
}
inline double glibcCos (double x)
{
    return std::cos (x);
}
inline double glibcSinh (double x)
{
    return std::sinh (x);
}
inline double glibcExp (double x)
{
    return std::exp (x);
}
inline double glibcExp2 (double x)
{
    // The library side is pow, not exp2, so differences counted for this row are pow's.
    return std::pow (2.0, x);
}
inline double glibcExp10 (double x)
{
    return std::pow (10.0, x);
}

inline const Reference references[] = {
    { "sin", mpfr_sin, glibcSin }, { "cos", mpfr_cos, glibcCos },    { "sinh", mpfr_sinh, glibcSinh },
    { "exp", mpfr_exp, glibcExp }, { "exp2", mpfr_exp2, glibcExp2 }, { "exp10", mpfr_exp10, glibcExp10 },
};

inline const Reference& referenceFor (const std::string& name)
{
    for (const auto& r : references)
        if (name == r.name)
            return r;
    throw std::runtime_error ("no MPFR reference for " + name);
}

inline bool sameBits (double a, double b)
{
    // Tells +0 from -0, which == would not, but takes any two NaNs as equal.
    return std::memcmp (&a, &b, sizeof a) == 0 || (a != a && b != b);
}

inline std::string hex (double v)
{
    char text[40];
    std::snprintf (text, sizeof text, "%a", v);
    return text;
}
} // namespace MpfrReference
