#include "ParameterMapping.h"

#include "ParameterIds.h"
#include "ParameterTable.h"
#include "dsp/CorrectlyRounded.h"

#include <algorithm>
#include <iterator>

namespace ParameterMapping
{
namespace
{
using Apply = Result (*) (double value, const Deferred& targets);

// The functions are lambdas without captures, so they convert to plain pointers and the table
// needs no allocation.
struct Mapping
{
    const char* id;
    Apply apply;
};

double decibelsToGain (double dB)
{
    return CorrectlyRounded::exp10 (dB / 20.0);
}

double toneFactorOf (double tone)
{
    return CorrectlyRounded::exp2 (2.0 * tone + 1.0);
}

// The grid's index of a whole value v in [0, highest], else -1.
int wholeIndex (double v, int highest)
{
    if (! (v >= 0.0 && v <= (double) highest))
        return -1;
    const int k = (int) v;
    return (double) k == v ? k : -1;
}

// In the parameter table's order: a row's index is the table's.
constexpr Mapping mappings[] = {
    { ParameterIds::input,
      [] (double v, const Deferred& t)
      {
          t.inputGain = decibelsToGain (v);
          return Result::applied;
      } },
    { ParameterIds::output,
      [] (double v, const Deferred& t)
      {
          t.outputGain = decibelsToGain (v);
          return Result::applied;
      } },
    { ParameterIds::boost,
      [] (double v, const Deferred& t)
      {
          const double b = v / 100.0;
          // The percentage sets both a gain of up to 36 dB and a linear factor, so 0 % gives
          // exactly 0; 50 % gives 10^0.9 * 0.5, about 3.97.
          t.bassEnhancer.boostGain = CorrectlyRounded::exp10 ((36.0 * b) / 20.0) * b;
          return Result::applied;
      } },
    { ParameterIds::frequency,
      [] (double v, const Deferred& t)
      {
          // The band filters and the tone low-pass (at toneFrequencyFactor
          // times the frequency) are computed by finish().
          t.bassEnhancer.frequency = v;
          t.pending.bandFrequency = true;
          t.pending.toneFrequency = true;
          return Result::applied;
      } },
    { ParameterIds::drive,
      [] (double v, const Deferred& t)
      {
          auto& be = t.bassEnhancer;
          const double x = ((v / 100.0) * (v / 100.0)) * 0.5;
          be.driveAmount = x;
          be.slewLeft.setTimes (x, 5.0 * x);
          be.slewRight.setTimesLike (be.slewLeft);
          return Result::applied;
      } },
    { ParameterIds::tone,
      [] (double v, const Deferred& t)
      {
          auto& be = t.bassEnhancer;
          be.tone = v / 100.0;
          const int k = t.grid != nullptr ? wholeIndex (v, GridTables::highestTone) : -1;
          be.toneFrequencyFactor = k >= 0 ? t.grid->toneFactor[(size_t) k] : toneFactorOf (be.tone);
          t.pending.toneFrequency = true;
          return Result::applied;
      } },
    { ParameterIds::position,
      [] (double v, const Deferred& t)
      {
          // Only the wet delay moves: the reported latency follows the dry one.
          auto& be = t.bassEnhancer;
          be.positionMs = v + be.positionOffsetMs;
          be.updateDelayTimes();
          return Result::applied;
      } },
    { ParameterIds::positionActive,
      [] (double v, const Deferred& t)
      {
          auto& be = t.bassEnhancer;
          be.positionActive = v != 0.0;
          // Runs after the flag is stored, as in the position row.
          be.updateDelayTimes();
          return Result::latencyMayChange;
      } },
    { ParameterIds::style,
      [] (double v, const Deferred& t)
      {
          t.bassEnhancer.bandLowPass.setSlope (static_cast<int> (v));
          t.bassEnhancer.bandHighPass.setSlope (static_cast<int> (v));
          return Result::applied;
      } },
    { ParameterIds::link,
      [] (double v, const Deferred& t)
      {
          t.bassEnhancer.link = v != 0.0 ? 1.0 : 0.0;
          return Result::applied;
      } },
    { ParameterIds::solo,
      [] (double v, const Deferred& t)
      {
          t.bassEnhancer.solo = v != 0.0 ? 1.0 : 0.0;
          return Result::applied;
      } },
};
constexpr bool sameText (const char* a, const char* b)
{
    for (; *a != '\0' && *a == *b; ++a, ++b)
    {
    }
    return *a == *b;
}

constexpr bool inTableOrder()
{
    if (std::size (mappings) != (size_t) ParameterTable::count)
        return false;
    for (int i = 0; i < ParameterTable::count; ++i)
        if (! sameText (mappings[i].id, ParameterTable::parameters[i].id))
            return false;
    return true;
}

static_assert (inTableOrder(), "one mapping per parameter, in ParameterTable's order");

constexpr const ParameterTable::Parameter& row (const char* id)
{
    for (const auto& p : ParameterTable::parameters)
        if (sameText (p.id, id))
            return p;
    return ParameterTable::parameters[0];
}

static_assert (row (ParameterIds::frequency).start == (float) GridTables::lowestFrequency &&
                   row (ParameterIds::frequency).end == (float) GridTables::highestFrequency &&
                   row (ParameterIds::frequency).step == 1.0f,
               "GridTables covers the Frequency parameter's grid");
static_assert (row (ParameterIds::tone).start == 0.0f &&
                   row (ParameterIds::tone).end == (float) GridTables::highestTone &&
                   row (ParameterIds::tone).step == 1.0f,
               "GridTables covers the Tone parameter's grid");
} // namespace

Result apply (const char* parameterID, double value, const Targets& targets)
{
    const auto* p = ParameterTable::find (parameterID);
    if (p == nullptr)
        return Result::unknown;

    Pending pending;
    const Result result = apply ((int) (p - ParameterTable::parameters), value, { targets, pending });
    finish (targets, pending);
    return result;
}

Result apply (int index, double value, const Deferred& targets)
{
    if (index < 0 || index >= ParameterTable::count)
        return Result::unknown;

    return mappings[index].apply (value, targets);
}

GridTables::GridTables() noexcept
{
    for (int k = 0; k <= highestTone; ++k)
        toneFactor[(size_t) k] = toneFactorOf ((double) k / 100.0);
}

void GridTables::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    for (int f = lowestFrequency; f <= highestFrequency; ++f)
    {
        // The sections' w0 (Filter::calculateCoefficients), at most Nyquist.
        const double w0 = 6.283185307179586 * std::min ((double) f, sampleRate * 0.5) / sampleRate;
        double sinW, cosW;
        bandAngle[(size_t) (f - lowestFrequency)].at (w0, sinW, cosW);
    }
}

void finish (const Targets& targets, Pending& pending, const GridTables* grid)
{
    auto& be = targets.bassEnhancer;
    if (pending.bandFrequency)
    {
        // A whole frequency at the tables' rate takes its angle from them;
        // the sections' memo takes it only when it is the very w0 they
        // compute.
        auto& first = be.bandLowPass.sections[0];
        const int k = wholeIndex (be.frequency - GridTables::lowestFrequency,
                                  GridTables::highestFrequency - GridTables::lowestFrequency);
        if (grid != nullptr && k >= 0 && grid->rate == first.sampleRate)
            first.angle = grid->bandAngle[(size_t) k];
        be.bandLowPass.setFrequency (be.frequency);
        be.bandHighPass.setFrequency (be.frequency, be.bandLowPass);
    }
    if (pending.toneFrequency)
        be.toneLowPass.setFrequency (be.toneFrequencyFactor * be.frequency);
    pending = {};
}
} // namespace ParameterMapping
