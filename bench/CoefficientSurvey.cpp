// Renders every grid value of every parameter (the others at their defaults)
// through the engine at 44.1, 48 and 96 kHz and prints one line per setting:
// rate, parameter ID, value and a 64-bit FNV-1a hash of the output samples.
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

std::uint64_t render (double rate, std::initializer_list<Setting> settings)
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
    return fnv1a (h, right.data(), right.size() * sizeof (float));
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
                    std::printf ("%g %g %g %016llx\n", rate, (double) f, (double) t,
                                 (unsigned long long) render (rate, { { frequency.id, f }, { tone.id, t } }));
            continue;
        }

        for (const auto& p : ParameterTable::parameters)
            for (const float v : gridValues (p))
                std::printf ("%g %s %.9g %016llx\n", rate, p.id, (double) v,
                             (unsigned long long) render (rate, { { p.id, v } }));
    }
    return 0;
}
