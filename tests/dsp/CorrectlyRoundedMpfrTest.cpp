// The correctly rounded functions against MPFR, whose functions return the
// correctly rounded result at any target precision (computed internally with
// as many bits as the rounding needs): here 53 bits with the double range's
// exponents and subnormals. Every coefficient argument must agree; the
// counts per function and how many of them the C library (glibc here)
// rounds differently are printed. Linux only: MinGW has no MPFR, and the
// digest test carries the same check to Windows.

#include "CoefficientArguments.h"
#include "CorrectlyRoundedDigests.h"
#include "dsp/CorrectlyRoundedLevels.h"

#include "MpfrReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using namespace MpfrReference;

TEST (CorrectlyRoundedMpfr, EveryCoefficientArgumentIsCorrectlyRounded)
{
    Mpfr mpfr;
    for (const auto& f : CoefficientArguments::all())
    {
        SCOPED_TRACE (f.name);
        const auto& ref = referenceFor (f.name);

        std::vector<double> correct;
        correct.reserve (f.arguments.size());
        int wrong = 0, glibcDiffers = 0;
        for (const double x : f.arguments)
        {
            const double expected = mpfr (ref.mpfr, x);
            correct.push_back (expected);
            const double got = f.compute (x);
            if (! sameBits (got, expected) && ++wrong <= 5)
                ADD_FAILURE() << f.name << "(" << hex (x) << ") = " << hex (got) << ", correctly rounded "
                              << hex (expected);
            if (! sameBits (ref.library (x), expected))
                ++glibcDiffers;
        }
        EXPECT_EQ (wrong, 0) << f.name << ": arguments not correctly rounded";

        std::printf ("%-5s %7zu arguments, %d not correctly rounded, glibc rounds %d differently\n", f.name,
                     f.arguments.size(), wrong, glibcDiffers);

        const auto argumentsHash = CorrectlyRoundedDigests::hashOf (f.arguments);
        const auto resultsHash = CorrectlyRoundedDigests::hashOf (correct);
        const auto* d = CorrectlyRoundedDigests::find (f.name);
        const bool current = d != nullptr && d->count == f.arguments.size() && d->argumentsHash == argumentsHash &&
                             d->resultsHash == resultsHash;
        EXPECT_TRUE (current) << "tests/dsp/CorrectlyRoundedDigests.h is not MPFR's: its line for " << f.name
                              << " is to be\n    { \"" << f.name << "\", " << f.arguments.size() << ", 0x" << std::hex
                              << argumentsHash << "ull, 0x" << resultsHash << "ull },";
    }
}

// Beyond the coefficients' arguments: random arguments over each function's
// whole useful range, at every scale down to the tiny ones, integers, and
// the edges of overflow, underflow and the subnormal results; at each of
// the precisions the evaluation can start at, so that the slower ones,
// which only hard cases reach, are checked too.
TEST (CorrectlyRoundedMpfr, ArgumentsOverTheWholeRangeAreCorrectlyRounded)
{
    using CorrectlyRounded::detail::FirstLevel;
    struct Case
    {
        const char* name;
        double (*compute) (double, FirstLevel);
        double low, high;
        std::vector<double> edges;
        double domain; // |x| below this
    };
    const Case cases[] = {
        { "sin",
          CorrectlyRounded::detail::sin,
          -1.0e6,
          1.0e6,
          { 0.0, -0.0, 0x1p-26, 0x1.fffffffffffffp-27, 1.5707963267948966, 3.141592653589793, 6.283185307179586,
            0x1p-1074, 355.0, 103993.0, 0x1.fffffffffffffp29 },
          0x1p30 },
        { "cos",
          CorrectlyRounded::detail::cos,
          -1.0e6,
          1.0e6,
          { 0.0, 0x1p-27, 0x1.fffffffffffffp-28, 1.5707963267948966, 3.141592653589793, 4.71238898038469, 355.0,
            0x1.fffffffffffffp29 },
          0x1p30 },
        { "sinh",
          CorrectlyRounded::detail::sinh,
          -712.0,
          712.0,
          { 0.0, -0.0, 0x1p-26, 0x1.fffffffffffffp-27, 1.0, 0x1.0000000000001p0, 710.4758600739439, 710.475860073944,
            711.0, 0.4901290717342735 },
          HUGE_VAL },
        { "exp",
          CorrectlyRounded::detail::exp,
          -746.0,
          710.0,
          { 0.0, 0x1p-54, -0x1p-54, 0x1.0000000000001p-54, 709.782712893384, 709.7827128933841, -708.3964185322641,
            -745.1332191019411, -745.1332191019412, -744.44007192138122, -746.0, 710.0 },
          HUGE_VAL },
        { "exp2",
          CorrectlyRounded::detail::exp2,
          -1076.0,
          1024.0,
          { 0.0, 0.5, -1.5, 1023.0, 1023.9999999999999, 1024.0, -1022.0, -1074.0, -1074.5, -1075.0, -1074.9999999999998,
            0x1p-55, 3.0, 1.04, 0x1.fffffffffffffp-2, -0x1.fffffffffffffp-2 },
          HUGE_VAL },
        { "exp10",
          CorrectlyRounded::detail::exp10,
          -325.0,
          309.0,
          { 0.0,  1.0,    2.0,    22.0,   23.0,   24.0,   308.0,   308.25, 308.2547155599167, 309.0, -1.0,
            -2.4, -307.0, -308.0, -323.0, -323.3, -324.0, 0x1p-56, 0.05,   2.4000000953674316 },
          HUGE_VAL },
    };

    Mpfr mpfr;
    std::mt19937_64 random (20261226);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& ref = referenceFor (c.name);
        std::vector<double> args = c.edges;
        for (const double e : c.edges)
            for (const double d : { std::nextafter (e, -1.0e300), std::nextafter (e, 1.0e300) })
                args.push_back (d);
        std::uniform_real_distribution<double> uniform (c.low, c.high);
        std::uniform_int_distribution<int> scale (0, 60);
        for (int i = 0; i < 8000; ++i)
        {
            const double x = uniform (random);
            args.push_back (x);
            args.push_back (std::ldexp (x, -scale (random)));
            args.push_back (std::round (x));
        }

        int wrong = 0;
        for (const double x : args)
        {
            if (! (std::fabs (x) < c.domain))
                continue;
            const double expected = mpfr (ref.mpfr, x);
            for (const auto first :
                 { FirstLevel::doubleDouble, FirstLevel::fast, FirstLevel::slow, FirstLevel::slowest })
            {
                const double got = c.compute (x, first);
                if (! sameBits (got, expected) && ++wrong <= 5)
                    ADD_FAILURE() << c.name << "(" << hex (x) << ") = " << hex (got) << " from level " << (int) first
                                  << ", correctly rounded " << hex (expected);
            }
        }
        EXPECT_EQ (wrong, 0) << c.name << ": " << wrong << " of " << args.size() << " arguments not correctly rounded";
    }

    // sin and cos answer NaN outside their domain, not a wrong number.
    for (const double x : { 0x1p30, -0x1p30, 1.0e300, HUGE_VAL })
    {
        EXPECT_TRUE (std::isnan (CorrectlyRounded::sin (x))) << hex (x);
        EXPECT_TRUE (std::isnan (CorrectlyRounded::cos (x))) << hex (x);
    }
}
