#include "ParameterMapping.h"

#include "ParameterIds.h"
#include "dsp/CorrectlyRounded.h"

#include <cstring>

namespace ParameterMapping
{
namespace
{
using Apply = Result (*) (double value, const Targets& targets);

struct Mapping
{
    const char* id;
    Apply apply;
};

double decibelsToGain (double dB)
{
    return CorrectlyRounded::exp10 (dB / 20.0);
}

// Compared in registration order, the order of the first delivery.
const Mapping mappings[] = {
    { ParameterIds::input,
      [] (double v, const Targets& t)
      {
          t.inputGain = decibelsToGain (v);
          return Result::applied;
      } },
    { ParameterIds::output,
      [] (double v, const Targets& t)
      {
          t.outputGain = decibelsToGain (v);
          return Result::applied;
      } },
    { ParameterIds::boost,
      [] (double v, const Targets& t)
      {
          const double b = v / 100.0;
          t.bassEnhancer.boostGain = CorrectlyRounded::exp10 ((36.0 * b) / 20.0) * b;
          return Result::applied;
      } },
    { ParameterIds::frequency,
      [] (double v, const Targets& t)
      {
          auto& be = t.bassEnhancer;
          be.bandLowPass.setFrequency (v);
          be.bandHighPass.setFrequency (v, be.bandLowPass);
          be.frequency = v;
          be.toneLowPass.setFrequency (be.toneFrequencyFactor * v);
          return Result::applied;
      } },
    { ParameterIds::drive,
      [] (double v, const Targets& t)
      {
          auto& be = t.bassEnhancer;
          const double x = ((v / 100.0) * (v / 100.0)) * 0.5;
          be.driveAmount = x;
          be.slewLeft.setTimes (x, 5.0 * x);
          be.slewRight.setTimesLike (be.slewLeft);
          return Result::applied;
      } },
    { ParameterIds::tone,
      [] (double v, const Targets& t)
      {
          auto& be = t.bassEnhancer;
          be.tone = v / 100.0;
          be.toneFrequencyFactor = CorrectlyRounded::exp2 (2.0 * be.tone + 1.0);
          be.toneLowPass.setFrequency (be.toneFrequencyFactor * be.frequency);
          return Result::applied;
      } },
    { ParameterIds::position,
      [] (double v, const Targets& t)
      {
          // Only the wet delay moves: the reported latency follows the dry one.
          auto& be = t.bassEnhancer;
          be.positionMs = v + be.positionOffsetMs;
          be.updateDelayTimes();
          return Result::applied;
      } },
    { ParameterIds::positionActive,
      [] (double v, const Targets& t)
      {
          auto& be = t.bassEnhancer;
          be.positionActive = v != 0.0;
          be.updateDelayTimes();
          return Result::latencyMayChange;
      } },
    { ParameterIds::style,
      [] (double v, const Targets& t)
      {
          t.bassEnhancer.bandLowPass.setSlope (static_cast<int> (v));
          t.bassEnhancer.bandHighPass.setSlope (static_cast<int> (v));
          return Result::applied;
      } },
    { ParameterIds::link,
      [] (double v, const Targets& t)
      {
          t.bassEnhancer.link = v != 0.0 ? 1.0 : 0.0;
          return Result::applied;
      } },
    { ParameterIds::solo,
      [] (double v, const Targets& t)
      {
          t.bassEnhancer.solo = v != 0.0 ? 1.0 : 0.0;
          return Result::applied;
      } },
};
} // namespace

Result apply (const char* parameterID, double value, const Targets& targets)
{
    for (const auto& m : mappings)
        if (std::strcmp (parameterID, m.id) == 0)
            return m.apply (value, targets);

    return Result::unknown;
}
} // namespace ParameterMapping
