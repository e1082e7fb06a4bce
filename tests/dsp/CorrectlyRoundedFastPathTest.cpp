// The correctly rounded functions' double-double first attempt
// (dsp/CorrectlyRoundedFast.h) against MPFR: every result it decides must be
// MPFR's, on the coefficients' arguments, on random arguments and in the hard
// regions where the exact value lies within 2^-90 or less of a rounding
// boundary, which it must leave to the wide path. The share it leaves to the
// wide path is printed; the wide path itself (FirstLevel::fast, 128 bits
// first) is checked on every coefficient argument too. Linux only (MPFR).

#include "CoefficientArguments.h"
#include "MpfrReference.h"
#include "dsp/CorrectlyRoundedFast.h"
#include "dsp/CorrectlyRoundedLevels.h"
#include "engine/FlushToZero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace MpfrReference;
namespace FastPath = CorrectlyRounded::detail::FastPath;
using CorrectlyRounded::detail::FirstLevel;

namespace
{
using FastPath::Products;

bool fastSin (double x, double& out, Products products)
{
    double c = 0.0;
    return FastPath::sinCos (x, out, c, products).sin;
}

bool fastCos (double x, double& out, Products products)
{
    double s = 0.0;
    return FastPath::sinCos (x, s, out, products).cos;
}

// Dekker's products, and the fused ones where this processor has them.
std::vector<Products> productsToTest()
{
    if (FastPath::fusedSupported())
        return { Products::dekker, Products::fastest };
    return { Products::dekker };
}

const char* nameOf (Products p)
{
    return p == Products::dekker ? "dekker" : "fused";
}

struct Paths
{
    const char* name;
    bool (*fast) (double, double&, Products);
    double (*levels) (double, FirstLevel);
    double low, high, tiny; // the fast path's range (CorrectlyRoundedFast.h)

    bool inRange (double x) const { return x > low && x < high && std::fabs (x) >= tiny; }
};

const Paths paths[] = {
    { "sin", fastSin, CorrectlyRounded::detail::sin, -0x1p20, 0x1p20, 0x1p-27 },
    { "cos", fastCos, CorrectlyRounded::detail::cos, -0x1p20, 0x1p20, 0x1p-27 },
    { "sinh", FastPath::sinh, CorrectlyRounded::detail::sinh, -709.0, 709.0, 0x1p-26 },
    { "exp", FastPath::exp, CorrectlyRounded::detail::exp, -707.0, 709.0, 0x1p-60 },
    { "exp2", FastPath::exp2, CorrectlyRounded::detail::exp2, -1020.0, 1023.0, 0x1p-60 },
    { "exp10", FastPath::exp10, CorrectlyRounded::detail::exp10, -307.0, 308.0, 0x1p-60 },
};

const Paths& pathsFor (const std::string& name)
{
    for (const auto& p : paths)
        if (name == p.name)
            return p;
    throw std::runtime_error ("no paths for " + name);
}

struct Tally
{
    long long checked = 0, undecided = 0, wrong = 0;
};

// Checks the fast path on `args` (those in its range) against MPFR; a wrong
// decided result fails, naming the argument.
Tally checkFastPath (Mpfr& mpfr, const char* name, const std::vector<double>& args, Products products)
{
    const auto& ref = referenceFor (name);
    const auto& p = pathsFor (name);
    Tally t;
    for (const double x : args)
    {
        if (! p.inRange (x))
            continue;
        double got = 0.0;
        ++t.checked;
        if (! p.fast (x, got, products))
        {
            ++t.undecided;
            continue;
        }
        const double expected = mpfr (ref.mpfr, x);
        if (! sameBits (got, expected) && ++t.wrong <= 5)
            ADD_FAILURE() << "the double-double path (" << nameOf (products) << ") decided " << name << "(" << hex (x)
                          << ") = " << hex (got) << ", correctly rounded " << hex (expected)
                          << ": its error bound (dsp/CorrectlyRoundedFast*.cpp) does not hold here";
    }
    return t;
}

void print (const char* what, const char* name, Products products, const Tally& t)
{
    std::printf ("%-13s %-6s %-5s %8lld arguments, %6lld left to the wide path (%.2g), %lld wrong\n", what,
                 nameOf (products), name, t.checked, t.undecided,
                 t.checked == 0 ? 0.0 : (double) t.undecided / (double) t.checked, t.wrong);
}
} // namespace

TEST (CorrectlyRoundedFastPath, EveryCoefficientArgumentIsDecidedCorrectlyAndTheWidePathAgrees)
{
    Mpfr mpfr;
    long long all = 0, undecided = 0;
    for (const auto& f : CoefficientArguments::all())
    {
        SCOPED_TRACE (f.name);
        for (const auto products : productsToTest())
        {
            const Tally t = checkFastPath (mpfr, f.name, f.arguments, products);
            print ("coefficients", f.name, products, t);
            EXPECT_EQ (t.wrong, 0);
            if (products == productsToTest().back())
            {
                all += t.checked;
                undecided += t.undecided;
            }
        }

        // The wide path alone, which the undecided ones take, on every
        // argument; and the audio thread's flush-to-zero mode, under which
        // the mapping computes them, changes nothing.
        const auto& ref = referenceFor (f.name);
        const auto& p = pathsFor (f.name);
        int wideWrong = 0, flushedDiffer = 0;
        for (const double x : f.arguments)
        {
            const double expected = mpfr (ref.mpfr, x);
            if (! sameBits (p.levels (x, FirstLevel::fast), expected) && ++wideWrong <= 5)
                ADD_FAILURE() << "the wide path gives " << f.name << "(" << hex (x)
                              << ") = " << hex (p.levels (x, FirstLevel::fast)) << ", correctly rounded "
                              << hex (expected);
            double flushed = 0.0;
            bool decided = false;
            {
                const ScopedFlushToZero flush;
                decided = p.fast (x, flushed, Products::fastest);
            }
            if (decided && ! sameBits (flushed, expected) && ++flushedDiffer <= 5)
                ADD_FAILURE() << "with flush-to-zero on, " << f.name << "(" << hex (x) << ") = " << hex (flushed)
                              << ", correctly rounded " << hex (expected);
        }
        EXPECT_EQ (wideWrong, 0);
        EXPECT_EQ (flushedDiffer, 0);
    }
    std::printf ("all coefficient arguments: %lld, %lld left to the wide path (%s products)\n", all, undecided,
                 nameOf (productsToTest().back()));
}

TEST (CorrectlyRoundedFastPath, RandomArgumentsAreDecidedCorrectly)
{
    struct Range
    {
        const char* name;
        double low, high;
    };
    const Range ranges[] = { { "sin", -7.0, 7.0 },     { "cos", -7.0, 7.0 },       { "sin", -1.0e6, 1.0e6 },
                             { "cos", -1.0e6, 1.0e6 }, { "sinh", -709.0, 709.0 },  { "sinh", -1.0, 1.0 },
                             { "exp", -707.0, 709.0 }, { "exp", -1.0, 1.0 },       { "exp2", -1020.0, 1023.0 },
                             { "exp2", -1.0, 1.0 },    { "exp10", -307.0, 308.0 }, { "exp10", -1.0, 1.0 } };
    Mpfr mpfr;
    std::mt19937_64 random (20270105);
    for (const auto& r : ranges)
    {
        SCOPED_TRACE (r.name);
        std::uniform_real_distribution<double> uniform (r.low, r.high);
        std::uniform_int_distribution<int> scale (0, 40);
        std::vector<double> args;
        for (int i = 0; i < 40000; ++i)
        {
            args.push_back (uniform (random));
            args.push_back (std::ldexp (uniform (random), -scale (random)));
        }
        for (const auto products : productsToTest())
        {
            const Tally t = checkFastPath (mpfr, r.name, args, products);
            print ("random", r.name, products, t);
            EXPECT_EQ (t.wrong, 0);
            // A few in 2^26 are expected; far more says the bound is loose.
            EXPECT_LE (t.undecided, 3) << "the double-double path leaves far more to the wide path than its bound says";
        }
    }
}

// Arguments next to the points where the function's value crosses a rounding
// boundary (a midpoint between two doubles): the nearest doubles there have
// values within about 2^-100 of the boundary (for sin, sinh and cos the
// whole neighbourhood: the boundary moves with x), far inside the fast
// path's error bound, so it must leave them to the wide path, and decide
// correctly the arguments 2^-16 (relative) away.
// - sin x = x - x^3/6 ... and sinh x = x + x^3/6 ... for 2^-26 <= x < 2^-20:
//   x^3/6 crosses (n + 1/2) ulps of x;
// - cos x = 1 - x^2/2 ... for 2^-27 <= x < 2^-21: crosses 1 - (n + 1/2) 2^-53;
// - e^x = 1 + x + x^2/2 ...: x = (2n + 1) 2^-53 puts 1 + x on a midpoint;
// - 2^x and 10^x = 1 + x ln b ...: x ln b crosses (2n + 1) 2^-53.
TEST (CorrectlyRoundedFastPath, HardRegionsAreDecidedCorrectlyOrLeftToTheWidePath)
{
    std::vector<double> sinArgs, sinhArgs, cosArgs, expArgs, exp2Args, exp10Args;
    const auto around = [] (std::vector<double>& v, double x0)
    {
        double x = x0;
        for (int i = 0; i < 4; ++i)
            x = std::nextafter (x, 0.0);
        for (int i = 0; i < 9; ++i, x = std::nextafter (x, 1.0))
            v.push_back (x);
        // Farther off, where the value lies about 2^-70 from the boundary.
        v.push_back (x0 * (1.0 + 0x1p-16));
        v.push_back (x0 * (1.0 - 0x1p-16));
    };
    for (int e = -26; e < -20; ++e)
    {
        const double ulp = std::ldexp (1.0, e - 52);
        for (int n = 0; n < 4000; ++n)
        {
            const double x0 = std::cbrt (6.0 * (n + 0.5) * ulp);
            if (x0 >= std::ldexp (1.0, e) && x0 < std::ldexp (1.0, e + 1))
            {
                around (sinArgs, x0);
                around (sinhArgs, x0);
            }
        }
    }
    for (int n = 0; n < 20000; ++n)
    {
        around (cosArgs, std::sqrt ((2.0 * n + 1.0) * 0x1p-53));
        expArgs.push_back ((2.0 * n + 1.0) * 0x1p-53);
        expArgs.push_back (-(2.0 * n + 1.0) * 0x1p-54);
        around (exp2Args, (2.0 * n + 1.0) * 0x1p-53 / 0.6931471805599453);
        around (exp10Args, (2.0 * n + 1.0) * 0x1p-53 / 2.302585092994046);
    }

    Mpfr mpfr;
    const std::pair<const char*, const std::vector<double>*> cases[] = {
        { "sin", &sinArgs }, { "sinh", &sinhArgs }, { "cos", &cosArgs },
        { "exp", &expArgs }, { "exp2", &exp2Args }, { "exp10", &exp10Args }
    };
    for (const auto& [name, args] : cases)
    {
        SCOPED_TRACE (name);
        for (const auto products : productsToTest())
        {
            const Tally t = checkFastPath (mpfr, name, *args, products);
            print ("hard regions", name, products, t);
            EXPECT_EQ (t.wrong, 0);
            EXPECT_GT (t.undecided, 0) << "no hard case reached the wide path: the regions miss the boundaries";
            EXPECT_LT (t.undecided, t.checked) << "the fast path decided none: the regions test nothing of it";
        }

        // The whole function, fast path and wide path together.
        const auto& ref = referenceFor (name);
        int wrong = 0;
        for (const double x : *args)
        {
            const double got = pathsFor (name).levels (x, FirstLevel::doubleDouble);
            if (! sameBits (got, mpfr (ref.mpfr, x)) && ++wrong <= 5)
                ADD_FAILURE() << name << "(" << hex (x) << ") = " << hex (got) << ", correctly rounded "
                              << hex (mpfr (ref.mpfr, x));
        }
        EXPECT_EQ (wrong, 0);
    }
}
