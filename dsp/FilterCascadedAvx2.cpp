// The cascade's block path in AVX2 registers. Compiled with the AVX2 target
// on these functions only (the rest of the binary stays plain x86-64), and
// called only when the CPU has AVX2 and flush-to-zero is on.
//
// Four lanes hold two sections of both channels: sections 1 and 2 in one
// register, 3 and 4 in another. Section k + 1 runs three samples behind
// section k, so the input it takes was stored three steps before: the path
// from a section's output through memory into the next section's first
// product and its four sums (about 23 cycles) then spreads over three steps
// and stays shorter than a section's own recursion (about 9 cycles a step);
// one step apart, it would wait on the register its own lanes share with
// section k, two apart the path through memory would set the pace.
// Every lane performs exactly the scalar section's operations in the same
// order, so every sample is bit-identical to the SSE2 path.

#include "FilterCascaded.h"
#include "SectionsAvx2.h"

namespace
{
using namespace SectionsAvx2;

// Step i: section 1 on sample i, 2 on i - lag, 3 on i - 2 lag, 4 on
// i - 3 lag; the first-order section on sample i.
constexpr int lag = 3;

struct Pipeline
{
    TwoSections a, b;
    FirstOrder f;
    double* x;
    double* first;
    double* after1;
    double* after2;
    double* after3;
    int n;

    HALVERN_AVX2_INLINE void step (int i) noexcept
    {
        const Pair in1 = _mm_load_pd (x + 2 * i);
        const Quad ya = a.step (combine (in1, _mm_load_pd (after1 + 2 * (i - lag))));
        const Quad yb =
            b.step (combine (_mm_load_pd (after2 + 2 * (i - 2 * lag)), _mm_load_pd (after3 + 2 * (i - 3 * lag))));
        _mm_store_pd (first + 2 * i, f.step (in1));
        _mm_store_pd (after1 + 2 * i, lowHalf (ya));
        _mm_store_pd (after2 + 2 * (i - lag), highHalf (ya));
        _mm_store_pd (after3 + 2 * (i - 2 * lag), lowHalf (yb));
        _mm_store_pd (x + 2 * (i - 3 * lag), highHalf (yb));
    }

    // At the edges of the piece only the sections with a sample in range
    // move on, and only their samples are read and written.
    HALVERN_AVX2_INLINE void edgeStep (int i) noexcept
    {
        const bool v1 = i < n, v2 = i >= lag && i - lag < n, v3 = i >= 2 * lag && i - 2 * lag < n,
                   v4 = i >= 3 * lag && i - 3 * lag < n;
        const Pair zero = _mm_setzero_pd();
        const Pair in1 = v1 ? _mm_load_pd (x + 2 * i) : zero;
        const Pair in2 = v2 ? _mm_load_pd (after1 + 2 * (i - lag)) : zero;
        const Pair in3 = v3 ? _mm_load_pd (after2 + 2 * (i - 2 * lag)) : zero;
        const Pair in4 = v4 ? _mm_load_pd (after3 + 2 * (i - 3 * lag)) : zero;
        const Quad ya = a.step (combine (in1, in2), activeLanes (v1, v2));
        const Quad yb = b.step (combine (in3, in4), activeLanes (v3, v4));
        if (v1)
        {
            _mm_store_pd (first + 2 * i, f.step (in1));
            _mm_store_pd (after1 + 2 * i, lowHalf (ya));
        }
        if (v2)
            _mm_store_pd (after2 + 2 * (i - lag), highHalf (ya));
        if (v3)
            _mm_store_pd (after3 + 2 * (i - 2 * lag), lowHalf (yb));
        if (v4)
            _mm_store_pd (x + 2 * (i - 3 * lag), highHalf (yb));
    }
};
} // namespace

HALVERN_AVX2 void FilterCascaded::runSectionsAvx2 (double* x, double* first, double* after1, double* after2,
                                                   double* after3, int n) noexcept
{
    Pipeline p;
    p.a.load (sections[0], sections[1]);
    p.b.load (sections[2], sections[3]);
    p.f.b0 = _mm_set1_pd (firstOrder.b0);
    p.f.b1 = _mm_set1_pd (firstOrder.b1);
    p.f.a1 = _mm_set1_pd (firstOrder.a1);
    p.f.x1 = _mm_set_pd (firstOrder.xr1, firstOrder.xl1);
    p.f.y1 = _mm_set_pd (firstOrder.yr1, firstOrder.yl1);
    p.x = x;
    p.first = first;
    p.after1 = after1;
    p.after2 = after2;
    p.after3 = after3;
    p.n = n;

    // Steps 0 to n + 3 lag - 1; all four sections have a sample in range
    // from step 3 lag to step n - 1.
    int i = 0;
    for (; i < std::min (3 * lag, n); ++i)
        p.edgeStep (i);
    for (; i < n; ++i)
        p.step (i);
    for (; i < n + 3 * lag; ++i)
        p.edgeStep (i);

    p.a.store (sections[0], sections[1]);
    p.b.store (sections[2], sections[3]);
    firstOrder.xl1 = _mm_cvtsd_f64 (p.f.x1);
    firstOrder.xr1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (p.f.x1, p.f.x1));
    firstOrder.yl1 = _mm_cvtsd_f64 (p.f.y1);
    firstOrder.yr1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (p.f.y1, p.f.y1));
}
