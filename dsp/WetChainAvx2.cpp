// The band low-pass, fold, slew and attenuation in one skewed pass. Step i
// runs the band low-pass's first-order section and section 1 on sample i,
// its sections 2 to 4 on i - lag, i - 2 lag and i - 3 lag, its blend and the
// fold on i - 3 lag, and the slew and attenuation on i - 3 lag - slewLag.
// Each stage takes a sample that the stage before it finished steps
// earlier, so no stage waits on another within a step, and the slew's
// recursion is in flight beside the sections': a step costs what its
// arithmetic costs, not the sum of the recursions' latencies.
// Compiled with the AVX2 target on these functions only; called only where
// the CPU has AVX2 and flush-to-zero is on.

#include "WetChain.h"

#include "BassEnhancer.h"
#include "SectionsAvx2.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace SectionsAvx2;

constexpr int lag = 3;
constexpr int slewLag = 3;

// The last few pairs of one signal, by sample index: a value is read at
// most 3 lag (a section's output, by the blend) or slewLag (the folded
// signal, by the slew) steps after it was written.
constexpr int ringSize = 16;
static_assert (ringSize > 3 * lag && ringSize > slewLag && (ringSize & (ringSize - 1)) == 0, "ring too small");

struct Ring
{
    alignas (32) double values[2 * ringSize];

    double* at (int sample) noexcept { return values + 2 * (sample & (ringSize - 1)); }
};

// The index of the cascade's one gain that is not +0, when every gain is
// left as it is by its next step and the other three are +0; otherwise -1.
int settledSingleGain (const FilterCascaded& c) noexcept
{
    double g[FilterCascaded::numSlopes];
    for (int k = 0; k < FilterCascaded::numSlopes; ++k)
    {
        const Smoother& s = c.slopeGains[(size_t) k];
        if (! s.staysAt (c.slope == k ? 1.0 : 0.0))
            return -1;
        g[k] = s.current;
    }
    return FilterCascaded::singleGain (g[0], g[1], g[2], g[3]);
}

HALVERN_AVX2_INLINE bool finite (Pair v) noexcept
{
    const Pair magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), v);
    return _mm_movemask_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (INFINITY))) == 3;
}

// One cascade: its sections in registers, the outputs of its sections in
// rings (first-order, 1, 2, 3, 4), and the blend with its single gain, which
// is 0 + s g for s the output of that gain: the other terms are finite
// outputs times +0 (see FilterCascaded::blendPiece()).
struct Cascade
{
    TwoSections a, b;
    FirstOrder f;
    Pair gain;
    int blended = 0;

    HALVERN_AVX2_INLINE void load (const FilterCascaded& c, int single) noexcept
    {
        a.load (c.sections[0], c.sections[1]);
        b.load (c.sections[2], c.sections[3]);
        f.b0 = _mm_set1_pd (c.firstOrder.b0);
        f.b1 = _mm_set1_pd (c.firstOrder.b1);
        f.a1 = _mm_set1_pd (c.firstOrder.a1);
        f.x1 = _mm_set_pd (c.firstOrder.xr1, c.firstOrder.xl1);
        f.y1 = _mm_set_pd (c.firstOrder.yr1, c.firstOrder.yl1);
        gain = _mm_set1_pd (c.slopeGains[(size_t) single].current);
        // Gains 0 to 3 blend the first-order output and those of sections
        // 1, 2 and 4.
        blended = single == 3 ? 4 : single;
    }

    HALVERN_AVX2_INLINE void store (FilterCascaded& c) const noexcept
    {
        a.store (c.sections[0], c.sections[1]);
        b.store (c.sections[2], c.sections[3]);
        c.firstOrder.xl1 = _mm_cvtsd_f64 (f.x1);
        c.firstOrder.xr1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (f.x1, f.x1));
        c.firstOrder.yl1 = _mm_cvtsd_f64 (f.y1);
        c.firstOrder.yr1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (f.y1, f.y1));
    }

    // Every section's last output finite: a section's output stays not
    // finite once it is (FilterCascaded::outputsFinite()), so then every
    // output of the block was finite.
    HALVERN_AVX2_INLINE bool outputsFinite() const noexcept
    {
        return finite (f.y1) && finite (lowHalf (a.y1)) && finite (highHalf (a.y1)) && finite (lowHalf (b.y1)) &&
               finite (highHalf (b.y1));
    }

    // Section 1 and the first-order section on sample j (input `in`),
    // sections 2, 3 and 4 on j - lag, j - 2 lag, j - 3 lag. Returns the
    // blend of sample j - 3 lag (+0 where that sample is outside the block).
    // On the edges of the block (`edge`) only the sections with a sample in
    // [0, n) move on.
    template <bool edge>
    HALVERN_AVX2_INLINE Pair step (int j, int n, Pair in, Pair previousIn, Ring* outputs) noexcept
    {
        const int j2 = j - lag, j3 = j2 - lag, j4 = j3 - lag;
        const bool v1 = ! edge || (j >= 0 && j < n), v2 = ! edge || (j2 >= 0 && j2 < n),
                   v3 = ! edge || (j3 >= 0 && j3 < n), v4 = ! edge || (j4 >= 0 && j4 < n);
        const Pair zero = _mm_setzero_pd();
        const Pair in2 = v2 ? _mm_load_pd (outputs[1].at (j2)) : zero;
        const Pair in3 = v3 ? _mm_load_pd (outputs[2].at (j3)) : zero;
        const Pair in4 = v4 ? _mm_load_pd (outputs[3].at (j4)) : zero;

        Quad ya, yb;
        if constexpr (edge)
        {
            ya = a.step (combine (in, in2), activeLanes (v1, v2));
            yb = b.step (combine (in3, in4), activeLanes (v3, v4));
        }
        else
        {
            ya = a.step (combine (in, in2));
            yb = b.step (combine (in3, in4));
        }

        if (v1)
        {
            _mm_store_pd (outputs[0].at (j), f.step (in, previousIn));
            _mm_store_pd (outputs[1].at (j), lowHalf (ya));
        }
        if (v2)
            _mm_store_pd (outputs[2].at (j2), highHalf (ya));
        if (v3)
            _mm_store_pd (outputs[3].at (j3), lowHalf (yb));
        if (! v4)
            return zero;
        _mm_store_pd (outputs[4].at (j4), highHalf (yb));
        return _mm_add_pd (zero, _mm_mul_pd (_mm_load_pd (outputs[blended].at (j4)), gain));
    }
};

struct Chain
{
    Cascade low;
    Pair slew, attack, release, negativeGain, link, unlinked;
    const double* input;
    double* output;
    int n;

    template <bool edge>
    HALVERN_AVX2_INLINE void step (int i, Ring* r, Ring& foldedIn) noexcept
    {
        const Pair zero = _mm_setzero_pd();
        const auto inBlock = [n = n] (int sample) { return ! edge || (sample >= 0 && sample < n); };
        // The first-order section's previous input is read from the block
        // again, not carried (one register less for the loop).
        const Pair in = inBlock (i) ? _mm_load_pd (input + 2 * i) : zero;
        const Pair previousIn = ! inBlock (i) ? zero : (edge && i == 0) ? low.f.x1 : _mm_load_pd (input + 2 * i - 2);
        const Pair lowOut = low.template step<edge> (i, n, in, previousIn, r);
        const int m = i - 3 * lag;
        if (inBlock (m))
        {
            const Pair mono = _mm_mul_pd (_mm_mul_pd (_mm_hadd_pd (lowOut, lowOut), _mm_set1_pd (0.5)), link);
            _mm_store_pd (foldedIn.at (m), _mm_add_pd (_mm_mul_pd (lowOut, unlinked), mono));
        }
        const int q = m - slewLag;
        if (inBlock (q))
        {
            slew = AttackReleaseSmoother::stepPairBlended (slew, _mm_load_pd (foldedIn.at (q)), attack, release);
            const Pair negative = _mm_cmplt_pd (slew, zero);
            _mm_store_pd (output + 2 * q, _mm_blendv_pd (slew, _mm_mul_pd (slew, negativeGain), negative));
        }
    }
};

} // namespace

bool WetChain::isSteady (const BassEnhancer& e) noexcept
{
    return e.linkSmoother.staysAt (e.link != 0.0 ? 1.0 : 0.0) && settledSingleGain (e.bandLowPass) >= 0;
}

HALVERN_AVX2 bool WetChain::runAvx2 (BassEnhancer& e, const double* input, double* output, int numPairs) noexcept
{
    Chain c;
    c.low.load (e.bandLowPass, settledSingleGain (e.bandLowPass));
    c.slew = _mm_set_pd (e.slewRight.current, e.slewLeft.current);
    c.attack = _mm_set_pd (e.slewRight.attackCoefficient, e.slewLeft.attackCoefficient);
    c.release = _mm_set_pd (e.slewRight.releaseCoefficient, e.slewLeft.releaseCoefficient);
    c.negativeGain = _mm_set1_pd (1.0 - e.driveAmount);
    const double k = e.linkSmoother.current;
    c.link = _mm_set1_pd (k);
    c.unlinked = _mm_set1_pd (1.0 - k);
    c.input = input;
    c.output = output;
    c.n = numPairs;
    Ring rings[5], foldedIn;
    const int steps = numPairs + 3 * lag + slewLag;
    int i = 0;
    for (; i < std::min (3 * lag + slewLag, steps); ++i)
        c.step<true> (i, rings, foldedIn);
    for (; i < numPairs; ++i)
        c.step<false> (i, rings, foldedIn);
    for (; i < steps; ++i)
        c.step<true> (i, rings, foldedIn);
    if (! c.low.outputsFinite())
        return false;
    c.low.f.x1 = _mm_load_pd (input + 2 * numPairs - 2);
    c.low.store (e.bandLowPass);
    e.slewLeft.current = _mm_cvtsd_f64 (c.slew);
    e.slewRight.current = _mm_cvtsd_f64 (_mm_unpackhi_pd (c.slew, c.slew));
    return true;
}
