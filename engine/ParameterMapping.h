#pragma once

#include "dsp/BassEnhancer.h"
#include "dsp/SinCosMemo.h"

#include <array>

// What each parameter's value does to the processing settings: the one place
// where a parameter reaches the signal chain. Runs on the audio thread (from
// the signal chain's setParameter), so it allocates nothing.
namespace ParameterMapping
{
// The settings a parameter can write.
struct Targets
{
    double& inputGain;
    double& outputGain;
    BassEnhancer& bassEnhancer;
};

enum class Result
{
    applied,
    latencyMayChange, // applied; the delay the plug-in reports may differ now
    unknown           // no mapping for this ID; nothing changed
};

// Coefficient work that changes leave for finish(): the filters a
// frequency or a tone change moves. A block's changes then compute each
// filter once, from the final values, whatever their number and order.
struct Pending
{
    bool bandFrequency = false; // the band low-pass and high-pass at `frequency`
    bool toneFrequency = false; // the tone low-pass at toneFrequencyFactor * frequency
};

// Values precomputed over the whole grid of the parameters that move
// filters (hosts set them in whole steps: whole Hz, whole %), so that a
// change on the grid takes them instead of computing them again. Each entry
// is what the mapping computes for that value, by the same operations; the
// band filters' angles are checked again by the filters' memo (SinCosMemo),
// which takes them only for the very angle they belong to.
struct GridTables
{
    static constexpr int lowestFrequency = 20, highestFrequency = 320, highestTone = 100;

    GridTables() noexcept; // fills toneFactor

    // Fills bandAngle for the band filters at this rate.
    void prepare (double sampleRate) noexcept;

    // 2^(2 tone + 1), tone = v / 100, for each whole percentage v.
    std::array<double, highestTone + 1> toneFactor{};
    // sin and cos of the band filters' w0 at each whole frequency, at `rate`.
    double rate = 0.0;
    std::array<SinCosMemo, highestFrequency - lowestFrequency + 1> bandAngle{};
};

// The targets of a change whose filter coefficients wait for finish().
struct Deferred : Targets
{
    Pending& pending;
    const GridTables* grid = nullptr; // none: every value computed
};

// Writes the settings for the parameter's current plain value, the filters'
// coefficients included.
Result apply (const char* parameterID, double value, const Targets& targets);

// The same for the parameter in row `index` of ParameterTable, without a
// look-up by name; the filters it moves are only marked in `pending`.
Result apply (int index, double value, const Deferred& targets);

// Computes the filters marked in `pending` from the settings as they are
// now, and clears the marks. The same operations on the same values as an
// immediate apply() of the last change to each, so the same bits.
void finish (const Targets& targets, Pending& pending, const GridTables* grid = nullptr);
} // namespace ParameterMapping
