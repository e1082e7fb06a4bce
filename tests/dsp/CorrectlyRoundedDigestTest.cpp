// The correctly rounded functions on every coefficient argument give the
// committed results (CorrectlyRoundedDigests.h, checked against MPFR on
// Linux), on every platform this program is built for: through the
// functions as the coefficients call them (the double-double path first),
// through the double-double path with Dekker's products (as without FMA and
// in WebAssembly), and through the wide path alone, which takes the
// arguments the first one leaves undecided.

#include "CoefficientArguments.h"
#include "CorrectlyRoundedDigests.h"
#include "dsp/CorrectlyRoundedFast.h"
#include "dsp/CorrectlyRoundedLevels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using CorrectlyRounded::detail::FirstLevel;

// The function `name` on the wide path alone (128 bits first).
double widePath (const std::string& name, double x)
{
    namespace d = CorrectlyRounded::detail;
    const auto f = name == "sin"    ? d::sin
                   : name == "cos"  ? d::cos
                   : name == "sinh" ? d::sinh
                   : name == "exp"  ? d::exp
                   : name == "exp2" ? d::exp2
                                    : d::exp10;
    return f (x, FirstLevel::fast);
}

// The function `name` as a processor without FMA (and WebAssembly) computes
// it: the double-double attempt with Dekker's products, else the wide path.
double withDekkerProducts (const std::string& name, double x)
{
    namespace f = CorrectlyRounded::detail::FastPath;
    constexpr auto dekker = f::Products::dekker;
    double out = 0.0, other = 0.0;
    const bool decided = name == "sin"    ? f::sinCos (x, out, other, dekker).sin
                         : name == "cos"  ? f::sinCos (x, other, out, dekker).cos
                         : name == "sinh" ? f::sinh (x, out, dekker)
                         : name == "exp"  ? f::exp (x, out, dekker)
                         : name == "exp2" ? f::exp2 (x, out, dekker)
                                          : f::exp10 (x, out, dekker);
    return decided ? out : widePath (name, x);
}
} // namespace

TEST (CorrectlyRoundedDigest, EveryCoefficientArgumentGivesTheCommittedResult)
{
    for (const auto& f : CoefficientArguments::all())
    {
        SCOPED_TRACE (f.name);
        const auto* expected = CorrectlyRoundedDigests::find (f.name);
        ASSERT_NE (expected, nullptr) << "no digest for " << f.name << " in tests/dsp/CorrectlyRoundedDigests.h";

        std::vector<double> results;
        results.reserve (f.arguments.size());
        for (const double x : f.arguments)
            results.push_back (f.compute (x));

        const auto argumentsHash = CorrectlyRoundedDigests::hashOf (f.arguments);
        const auto resultsHash = CorrectlyRoundedDigests::hashOf (results);
        std::printf ("%-5s %7zu arguments, results hash %016llx\n", f.name, f.arguments.size(),
                     (unsigned long long) resultsHash);

        // The arguments first: when they differ, the enumeration (or the
        // double arithmetic that forms them) differs, not the functions.
        EXPECT_EQ (f.arguments.size(), expected->count) << "the coefficient arguments changed: run the MPFR test "
                                                           "(CorrectlyRoundedMpfr) on Linux for the new digests";
        EXPECT_EQ (argumentsHash, expected->argumentsHash)
            << "the coefficient arguments changed: run the MPFR test on Linux for the new digests";
        EXPECT_EQ (resultsHash, expected->resultsHash)
            << "this build rounds at least one " << f.name << " argument differently from MPFR's correct rounding";

        std::vector<double> wide, dekker;
        wide.reserve (f.arguments.size());
        dekker.reserve (f.arguments.size());
        for (const double x : f.arguments)
        {
            wide.push_back (widePath (f.name, x));
            dekker.push_back (withDekkerProducts (f.name, x));
        }
        EXPECT_EQ (CorrectlyRoundedDigests::hashOf (wide), expected->resultsHash)
            << "this build's wide path (dsp/CorrectlyRoundedSeries.h) rounds at least one " << f.name
            << " argument differently from MPFR's correct rounding";
        EXPECT_EQ (CorrectlyRoundedDigests::hashOf (dekker), expected->resultsHash)
            << "this build's double-double attempt with Dekker's products (dsp/CorrectlyRoundedFast.h) rounds at "
               "least one "
            << f.name << " argument differently from MPFR's correct rounding";
    }
}

// The filters take sin and cos at once: the same bits as each alone.
TEST (CorrectlyRoundedDigest, SinCosGivesSinAndCos)
{
    int differing = 0;
    for (const double x : CoefficientArguments::sinCosArguments())
    {
        double s = 0.0, c = 0.0;
        CorrectlyRounded::sinCos (x, s, c);
        const double expectedSin = CorrectlyRounded::sin (x), expectedCos = CorrectlyRounded::cos (x);
        if ((std::memcmp (&s, &expectedSin, sizeof s) != 0 || std::memcmp (&c, &expectedCos, sizeof c) != 0) &&
            ++differing <= 5)
            ADD_FAILURE() << "sinCos (" << x << ") = " << s << ", " << c << "; sin and cos give " << expectedSin << ", "
                          << expectedCos;
    }
    EXPECT_EQ (differing, 0);
}
