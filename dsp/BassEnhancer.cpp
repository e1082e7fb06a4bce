#include "BassEnhancer.h"

#include "WetChain.h"

#include <algorithm>
#include <cstring>

BassEnhancer::BassEnhancer()
{
    bandLowPass.setResponse (FilterCascaded::Response::LowPass);
    bandHighPass.setResponse (FilterCascaded::Response::HighPass);
    toneLowPass.setResponse (FilterCascaded::Response::LowPass);

    for (auto* f : { &bandLowPass, &bandHighPass, &toneLowPass })
    {
        f->setSlope (2);
        f->setFrequency (100.0);
    }

    dryDelay.delayMs = std::trunc (positionOffsetMs);
    wetDelay.delayMs = std::trunc (positionOffsetMs);
    dryDelay.wholeSamples = true;
}

void BassEnhancer::initialize (double sampleRate)
{
    slewLeft.setSampleRate (sampleRate);
    slewRight.setSampleRate (sampleRate);

    bandLowPass.initialize (sampleRate);
    bandHighPass.initialize (sampleRate);
    toneLowPass.initialize (sampleRate);

    boostSmoother.setSampleRate (sampleRate);
    linkSmoother.setSampleRate (sampleRate);
    drySmoother.setSampleRate (sampleRate);

    // 50 ms are not a whole number of samples at every rate (1102.5 at
    // 22050 Hz): the dry path then takes the whole samples below, the
    // latency reported, so that it stays an exact copy of the input.
    const double offsetMs = std::trunc (positionOffsetMs);
    const double offsetSamples = (offsetMs * 0.001) * sampleRate;
    latencySamples = static_cast<int> (offsetSamples);
    dryDelayMs = latencySamples == offsetSamples ? offsetMs : offsetMs * (latencySamples / offsetSamples);
    updateDelayTimes();

    dryDelay.initialize (sampleRate);
    wetDelay.initialize (sampleRate);
    glidesStartPending = true;
}

void BassEnhancer::updateDelayTimes() noexcept
{
    if (! positionActive)
    {
        dryDelay.delayMs = 0.0;
        wetDelay.delayMs = 0.0;
        return;
    }

    // Where the offset is a whole number of samples, dryDelayMs is it, and
    // the wet time is the position's whole ms plus 0.
    dryDelay.delayMs = dryDelayMs;
    wetDelay.delayMs = std::max (0.0, std::trunc (positionMs) + (dryDelayMs - std::trunc (positionOffsetMs)));
}

void BassEnhancer::startGlidesAtTargets() noexcept
{
    boostSmoother.setCurrentValue (boostGain);
    linkSmoother.setCurrentValue (link != 0.0 ? 1.0 : 0.0);
    drySmoother.setCurrentValue (solo == 0.0 ? 1.0 : 0.0);
    for (auto* f : { &bandLowPass, &bandHighPass, &toneLowPass })
        f->startGainsAtTargets();
    glidesStartPending = false;
}

template <bool applyFlush, typename Ops, typename Check>
void BassEnhancer::foldAndSlewBlock (double* pairs, int numPairs, Check&& check) noexcept
{
    using namespace StereoPair;

    Smoother::Glide linkGlide (linkSmoother, link != 0.0 ? 1.0 : 0.0);

    Pair slew = make (slewLeft.current, slewRight.current);
    const Pair attack = make (slewLeft.attackCoefficient, slewRight.attackCoefficient);
    const Pair release = make (slewLeft.releaseCoefficient, slewRight.releaseCoefficient);
    const Pair negativeGain = broadcast (1.0 - driveAmount);
    const Pair zero = broadcast (0.0);

    check.note (slew);
    for (int i = 0; i < numPairs; ++i)
    {
        Pair w = load (pairs + 2 * i);
        check.note (w);

        const double k = linkGlide.next();
        const double m = ((left (w) + right (w)) * 0.5) * k;
        check.note (broadcast (m));
        w = Ops::add (Ops::mul (w, broadcast (1.0 - k)), broadcast (m));
        check.note (w);

        slew = AttackReleaseSmoother::stepPair<applyFlush, Ops> (slew, w, attack, release);
        check.note (slew);
        w = slew;

        w = select (_mm_cmplt_pd (w, zero), Ops::mul (w, negativeGain), w);
        store (pairs + 2 * i, w);
    }

    linkSmoother.current = linkGlide.current;
    slewLeft.current = left (slew);
    slewRight.current = right (slew);
}

#if HALVERN_FLUSH_IN_SOFTWARE
// The plain operations give the emulated ones' bits here when the slew's
// factors and the attenuation's gain are clear and every value noted is
// (see StereoPair::SmallValues): 1 - k is 0 or at least 2^-53 for any k
// (exact where k lies in [1/2, 2]), so w (1 - k) is 0 or at least 2^-922
// and its sum with m is 0 or normal; the slew's step is
// AttackReleaseSmoother::stepPair()'s, and the attenuation multiplies a
// clear value by a clear gain.
void BassEnhancer::foldAndSlewBlockChecked (double* pairs, int numPairs) noexcept
{
    using StereoPair::SmallValues;
    if (! SmallValues::coefficientClear (1.0 - driveAmount))
    {
        foldAndSlewBlock<true> (pairs, numPairs);
        return;
    }
    for (const auto* s : { &slewLeft, &slewRight })
        if (! SmallValues::coefficientClear (s->attackCoefficient) ||
            ! SmallValues::coefficientClear (s->releaseCoefficient))
        {
            foldAndSlewBlock<true> (pairs, numPairs);
            return;
        }

    constexpr int piece = 256;
    alignas (16) double input[2 * piece];
    for (int start = 0; start < numPairs; start += piece)
    {
        double* const x = pairs + 2 * start;
        const int n = std::min (piece, numPairs - start);
        std::copy (x, x + 2 * n, input);
        const double linkBefore = linkSmoother.current;
        const double slewLeftBefore = slewLeft.current, slewRightBefore = slewRight.current;
        // A slew or an input that is not clear at the piece's ends (a tail
        // on its way to zero) goes to the emulated operations at once.
        SmallValues check;
        check.note (StereoPair::make (slewLeftBefore, slewRightBefore));
        check.note (StereoPair::load (x));
        check.note (StereoPair::load (x + 2 * (n - 1)));
        if (! check.allClear())
        {
            foldAndSlewBlock<true> (x, n);
            continue;
        }
        foldAndSlewBlock<true, StereoPair::PlainOps> (x, n, check);
        if (check.allClear())
            continue;
        linkSmoother.current = linkBefore;
        slewLeft.current = slewLeftBefore;
        slewRight.current = slewRightBefore;
        std::copy (input, input + 2 * n, x);
        foldAndSlewBlock<true> (x, n);
    }
}
#endif

namespace
{
bool sameBits (double a, double b) noexcept
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// A smoother that a step towards `target` leaves as it is.
bool holds (const Smoother& s, double target) noexcept
{
    return Smoother::step (s.current, target, s.coefficient) == s.current;
}

// True when the input x leaves the slew as it is (AttackReleaseSmoother's
// process(), flush included).
bool slewRests (const AttackReleaseSmoother& s, double x) noexcept
{
    const double c = s.current;
    if (x == c)
        return true;
    const double moved = x > c ? c + (x - c) * s.attackCoefficient : x < c ? c + (x - c) * s.releaseCoefficient : c;
    return sameBits (Flush::tiny (moved), c);
}
} // namespace

bool BassEnhancer::upstreamRestsOn (double& outLeft, double& outRight) const noexcept
{
    const double k = linkSmoother.current;
    if (! holds (linkSmoother, link != 0.0 ? 1.0 : 0.0))
        return false;

    // The wet path on one sample of +0, stage by stage as process() runs it,
    // each stage checked to stay as it is.
    double l, r;
    if (! bandLowPass.restsOn (0.0, 0.0, l, r))
        return false;

    const double m = ((l + r) * 0.5) * k;
    const double foldedL = l * (1.0 - k) + m, foldedR = (1.0 - k) * r + m;
    if (! slewRests (slewLeft, foldedL) || ! slewRests (slewRight, foldedR))
        return false;

    const double drivenL = attenuateNegative (slewLeft.current, driveAmount);
    const double drivenR = attenuateNegative (slewRight.current, driveAmount);
    return bandHighPass.restsOn (drivenL, drivenR, outLeft, outRight);
}

bool BassEnhancer::isAtRestOn (const double* pairs, int numPairs) const noexcept
{
    if (! Flush::allPositiveZero (pairs, 2 * numPairs))
        return false;

    const double g = boostSmoother.current, d = drySmoother.current;
    if (! holds (boostSmoother, boostGain) || ! holds (drySmoother, solo == 0.0 ? 1.0 : 0.0))
        return false;

    // The dry path: +0 times the dry gain.
    const double dryL = 0.0 * d, dryR = 0.0 * d;
    if (! dryDelay.restsOn (dryL, dryR))
        return false;

    double l, r;
    if (! upstreamRestsOn (l, r) || ! toneLowPass.restsOn (l, r, l, r))
        return false;

    const double wetL = l * g, wetR = r * g;
    if (! Flush::isPositiveZero (std::abs (wetL)) || ! Flush::isPositiveZero (std::abs (wetR)) ||
        ! wetDelay.restsOn (wetL, wetR))
        return false;

    // The sum of the delayed paths, which must be +0 for the block to stay
    // as it came in.
    double wetOutL, wetOutR, dryOutL, dryOutR;
    wetDelay.steadyOutput (wetOutL, wetOutR);
    dryDelay.steadyOutput (dryOutL, dryOutR);
    return Flush::isPositiveZero (wetOutL + dryOutL) && Flush::isPositiveZero (wetOutR + dryOutR);
}

void BassEnhancer::skipRestingBlock (int numPairs) noexcept
{
    dryDelay.skipRestingBlock (numPairs);
    wetDelay.skipRestingBlock (numPairs);
    wetLevel = { 0.0, 0.0 };
    silentPairsSkipped += numPairs;
}

bool BassEnhancer::processBlock (double* pairs, double* dry, double* wetLevels, int numPairs, BlockPath path,
                                 bool stillResting) noexcept
{
    using namespace StereoPair;

    if (numPairs <= 0)
        return false;

    if (glidesStartPending)
        startGlidesAtTargets();

    // Silence at rest. One sample is a fixed function of the state, the
    // settings and the input pair. isAtRestOn() evaluates that function for
    // an input of +0, stage by stage with each stage's own arithmetic, and
    // finds every filter, slew and smoother state unchanged, wet levels of
    // +0, each delay's buffers holding nothing but the very pair that comes
    // in (so writing it changes nothing) at a time that does not move, and
    // the sum of the delayed paths +0. So a block of +0 input leaves every
    // state as it is but the delays' positions, and gives +0 out and wet
    // levels of 0, sample after sample: exactly what the whole computation
    // gives, which is therefore skipped. (A slew can stop a little away from
    // 0, where its release step falls below the smallest normal number and
    // flushes to 0; the stages after it then rest on that constant, and the
    // wet path may rest at -0.)
    // A skipped block changes nothing the check depends on (the delays'
    // positions do not enter it), so while nothing else changes, the state
    // stays at rest.
    if (stillResting ? Flush::allPositiveZero (pairs, 2 * numPairs) : isAtRestOn (pairs, numPairs))
    {
        skipRestingBlock (numPairs);
        return true;
    }

    for (int i = 0; i < 2 * numPairs; ++i)
        dry[i] = pairs[i];

    // Silence on a chain whose stages before the tone filter rest while the
    // tone filter's tail still moves (at some settings it never comes to
    // rest: see isAtRestOn()): those stages give the same pair on every
    // sample and keep their state, so the tone filter takes that pair
    // throughout.
    double upstreamLeft = 0.0, upstreamRight = 0.0;
    if (Flush::allPositiveZero (pairs, 2 * numPairs) && upstreamRestsOn (upstreamLeft, upstreamRight))
    {
        for (int i = 0; i < numPairs; ++i)
        {
            pairs[2 * i] = upstreamLeft;
            pairs[2 * i + 1] = upstreamRight;
        }
        upstreamRestingPairs += numPairs;
        toneLowPass.processBlock (pairs, numPairs, path);
        finishBlock (pairs, dry, wetLevels, numPairs, path);
        return false;
    }

    // Band low-pass, fold, slew and attenuation in one pass where they are
    // steady, stage by stage otherwise; a block that the pass refuses (its
    // cascade outputs not all finite) starts again from the input.
    bool lowPassed = false;
    if (path == BlockPath::avx2 && WetChain::isSteady (*this))
    {
        lowPassed = WetChain::runAvx2 (*this, dry, pairs, numPairs);
        if (lowPassed)
            steadyPairs += numPairs;
        else
            std::copy (dry, dry + 2 * numPairs, pairs);
    }
    if (! lowPassed)
    {
        bandLowPass.processBlock (pairs, numPairs, path);

        if (path == BlockPath::softwareFlush)
#if HALVERN_FLUSH_IN_SOFTWARE
            foldAndSlewBlockChecked (pairs, numPairs);
#else
            foldAndSlewBlock<true> (pairs, numPairs);
#endif
        else
            foldAndSlewBlock<false> (pairs, numPairs);
    }

    bandHighPass.processBlock (pairs, numPairs, path);
    toneLowPass.processBlock (pairs, numPairs, path);
    finishBlock (pairs, dry, wetLevels, numPairs, path);
    return false;
}

void BassEnhancer::finishBlock (double* pairs, double* dry, double* wetLevels, int numPairs, BlockPath path) noexcept
{
    using namespace StereoPair;

    // Wet gain, wet level and dry gain.
    {
        Smoother::Glide boostGlide (boostSmoother, boostGain);
        Smoother::forEachValue (boostGlide, numPairs,
                                [pairs, wetLevels] (int i, double g)
                                {
                                    const Pair w = mul (load (pairs + 2 * i), broadcast (g));
                                    store (pairs + 2 * i, w);
                                    store (wetLevels + 2 * i, StereoPair::abs (w));
                                });
        boostSmoother.current = boostGlide.current;

        Smoother::Glide dryGlide (drySmoother, solo == 0.0 ? 1.0 : 0.0);
        Smoother::forEachValue (dryGlide, numPairs,
                                [dry] (int i, double d)
                                { store (dry + 2 * i, mul (load (dry + 2 * i), broadcast (d))); });
        drySmoother.current = dryGlide.current;
    }

    dryDelay.processBlock (dry, numPairs, path);
    wetDelay.processBlock (pairs, numPairs, path);

    for (int i = 0; i < numPairs; ++i)
        store (pairs + 2 * i, add (load (pairs + 2 * i), load (dry + 2 * i)));

    wetLevel[0] = wetLevels[2 * numPairs - 2];
    wetLevel[1] = wetLevels[2 * numPairs - 1];
}
