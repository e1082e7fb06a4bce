#include "BassEnhancer.h"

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

    dryDelay.initialize (sampleRate);
    wetDelay.initialize (sampleRate);
}

template <bool applyFlush>
void BassEnhancer::foldAndSlewBlock (double* pairs, int numPairs) noexcept
{
    using namespace StereoPair;

    Smoother::Glide linkGlide (linkSmoother, link != 0.0 ? 1.0 : 0.0);

    Pair slew = make (slewLeft.current, slewRight.current);
    const Pair attack = make (slewLeft.attackCoefficient, slewRight.attackCoefficient);
    const Pair release = make (slewLeft.releaseCoefficient, slewRight.releaseCoefficient);
    const Pair negativeGain = broadcast (1.0 - driveAmount);
    const Pair zero = broadcast (0.0);

    for (int i = 0; i < numPairs; ++i)
    {
        Pair w = load (pairs + 2 * i);

        const double k = linkGlide.next();
        const double m = ((left (w) + right (w)) * 0.5) * k;
        w = add (mul (w, broadcast (1.0 - k)), broadcast (m));

        slew = AttackReleaseSmoother::stepPair<applyFlush> (slew, w, attack, release);
        w = slew;

        w = select (_mm_cmplt_pd (w, zero), mul (w, negativeGain), w);
        store (pairs + 2 * i, w);
    }

    linkSmoother.current = linkGlide.current;
    slewLeft.current = left (slew);
    slewRight.current = right (slew);
}

void BassEnhancer::processBlock (double* pairs, double* dry, double* wetLevels, int numPairs, BlockPath path) noexcept
{
    using namespace StereoPair;

    if (numPairs <= 0)
        return;

    for (int i = 0; i < 2 * numPairs; ++i)
        dry[i] = pairs[i];

    bandLowPass.processBlock (pairs, numPairs, path);

    if (path == BlockPath::softwareFlush)
        foldAndSlewBlock<true> (pairs, numPairs);
    else
        foldAndSlewBlock<false> (pairs, numPairs);

    bandHighPass.processBlock (pairs, numPairs, path);
    toneLowPass.processBlock (pairs, numPairs, path);

    // Wet gain, wet level and dry gain.
    {
        Smoother::Glide boostGlide (boostSmoother, boostGain);
        Smoother::Glide dryGlide (drySmoother, solo == 0.0 ? 1.0 : 0.0);

        for (int i = 0; i < numPairs; ++i)
        {
            const Pair w = mul (load (pairs + 2 * i), broadcast (boostGlide.next()));
            store (pairs + 2 * i, w);
            store (wetLevels + 2 * i, StereoPair::abs (w));

            store (dry + 2 * i, mul (load (dry + 2 * i), broadcast (dryGlide.next())));
        }

        boostSmoother.current = boostGlide.current;
        drySmoother.current = dryGlide.current;
    }

    dryDelay.processBlock (dry, numPairs);
    wetDelay.processBlock (pairs, numPairs);

    for (int i = 0; i < numPairs; ++i)
        store (pairs + 2 * i, add (load (pairs + 2 * i), load (dry + 2 * i)));

    wetLevel[0] = wetLevels[2 * numPairs - 2];
    wetLevel[1] = wetLevels[2 * numPairs - 1];
}
