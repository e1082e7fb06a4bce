// Renders every grid value of every parameter (the others at their defaults)
// through the engine at 44.1, 48 and 96 kHz and prints one line per setting:
// rate, parameter ID, value, a 64-bit FNV-1a hash of the output samples and
// one of every coefficient the settings computed (filters, glides, gains):
// the output is float, so a coefficient that changes in its last bits
// rarely changes an output sample.
// Two builds' listings compared line by line tell which settings sound
// different, sample for sample (used to measure what a change of the
// coefficient arithmetic changes):
//   halvern_coefficient_survey > before.txt   (one build)
//   halvern_coefficient_survey > after.txt    (the other)
//   diff before.txt after.txt | grep -c '^>'
// With the argument `frequency-tone` it renders every pair of frequency and
// tone values instead (the tone low-pass's frequency depends on both), with
// the other parameters at their defaults, at the same rates.

#include "engine/EngineChain.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr int numBlocks = 8;

// Deterministic noise in [-0.5, 0.5) from a linear congruential generator:
// the same input in every build, with no library function involved.
std::vector<float> noise (int numSamples, std::uint32_t seed)
{
    std::vector<float> x ((size_t) numSamples);
    for (auto& s : x)
    {
        seed = seed * 1664525u + 1013904223u;
        s = (float) (seed >> 8) / 16777216.0f - 0.5f;
    }
    return x;
}

std::uint64_t fnv1a (std::uint64_t h, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

struct Setting
{
    const char* id;
    float value;
};

std::uint64_t hashCascade (std::uint64_t h, const FilterCascaded& f)
{
    for (const auto& s : f.sections)
        for (const double c : { s.b0, s.b1, s.b2, s.a1, s.a2 })
            h = fnv1a (h, &c, sizeof c);
    for (const double c : { f.firstOrder.b0, f.firstOrder.b1, f.firstOrder.a1, f.slopeGains[0].coefficient })
        h = fnv1a (h, &c, sizeof c);
    return h;
}

std::uint64_t hashCoefficients (const EngineChain& chain)
{
    const auto& be = chain.bassEnhancer();
    std::uint64_t h = 14695981039346656037ull;
    for (const auto* f : { &be.bandLowPass, &be.bandHighPass, &be.toneLowPass })
        h = hashCascade (h, *f);
    for (const double c : { be.boostGain, be.boostSmoother.coefficient, be.slewLeft.attackCoefficient,
                            be.slewLeft.releaseCoefficient, be.wetDelay.delaySmoother.coefficient,
                            chain.chain.inputGain, chain.chain.outputGain, chain.chain.inputGainSmoother.coefficient })
        h = fnv1a (h, &c, sizeof c);
    return h;
}

struct Hashes
{
    std::uint64_t output, coefficients;
};

Hashes render (double rate, std::initializer_list<Setting> settings)
{
    EngineChain chain;
    chain.prepare (rate, blockSize);
    for (const auto& s : settings)
        chain.set (s.id, s.value);

    auto left = noise (blockSize * numBlocks, 1u);
    auto right = noise (blockSize * numBlocks, 2u);
    for (int b = 0; b < numBlocks; ++b)
        chain.process (left.data() + b * blockSize, right.data() + b * blockSize, blockSize);

    std::uint64_t h = 14695981039346656037ull;
    h = fnv1a (h, left.data(), left.size() * sizeof (float));
    return { fnv1a (h, right.data(), right.size() * sizeof (float)), hashCoefficients (chain) };
}

std::vector<float> gridValues (const ParameterTable::Parameter& p)
{
    std::vector<float> values;
    const int steps = (int) ((p.end - p.start) / p.step + 0.5f);
    for (int k = 0; k <= steps; ++k)
        values.push_back (ParameterQueue::legalValue (p, p.start + p.step * (float) k));
    return values;
}
} // namespace

int main (int argc, char** argv)
{
    const bool pairs = argc > 1 && std::strcmp (argv[1], "frequency-tone") == 0;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        if (pairs)
        {
            const auto& frequency = *ParameterTable::find (ParameterIds::frequency);
            const auto& tone = *ParameterTable::find (ParameterIds::tone);
            for (const float f : gridValues (frequency))
                for (const float t : gridValues (tone))
                {
                    const auto h = render (rate, { { frequency.id, f }, { tone.id, t } });
                    std::printf ("%g %g %g %016llx %016llx\n", rate, (double) f, (double) t,
                                 (unsigned long long) h.output, (unsigned long long) h.coefficients);
                }
            continue;
        }

        for (const auto& p : ParameterTable::parameters)
            for (const float v : gridValues (p))
            {
                const auto h = render (rate, { { p.id, v } });
                std::printf ("%g %s %.9g %016llx %016llx\n", rate, p.id, (double) v, (unsigned long long) h.output,
                             (unsigned long long) h.coefficients);
            }
    }
    return 0;
}
