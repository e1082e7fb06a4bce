#include "SignalChain.h"

#include "dsp/NonFiniteGuard.h"

void SignalChain::prepareAfterChanges (double sampleRate, int maximumBlockSize)
{
    bassEnhancer.initialize (sampleRate);
    gridTables.prepare (sampleRate);
    inputGainSmoother.setSampleRate (sampleRate);
    outputGainSmoother.setSampleRate (sampleRate);
    valueTracker.setSampleRate (sampleRate);

    // The longest latency the chain can report at this rate.
    bypassHistory.prepare (2, bassEnhancer.latencySamples, std::max (1, maximumBlockSize));

    // The gains start at their targets on the first sample, as the
    // enhancer's glides do.
    gainGlidesStartPending = true;
}

void SignalChain::runBypassHistory (float* left, float* right, int numSamples, bool playDelayed) noexcept
{
    if (! bypassHistory.isPrepared())
        return;

    // The history takes the block in pieces that leave the delayed samples
    // still to be read intact.
    const int latency = std::clamp (latencySamples(), 0, bypassHistory.getCapacity() - 1);
    const int chunk = bypassHistory.getCapacity() - latency;
    float* const channels[] = { left, right };
    const int numChannels = right != nullptr ? 2 : 1;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min (chunk, numSamples - start);
        for (int c = 0; c < numChannels; ++c)
            bypassHistory.push (c, channels[c] + start, n);
        if (playDelayed)
            for (int c = 0; c < numChannels; ++c)
                bypassHistory.read (c, channels[c] + start, n, latency);
        bypassHistory.advance (n);
    }
}

void SignalChain::processBypassedAfterChanges (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || ! bypassHistory.isPrepared())
        return;

    NonFiniteGuard::silence (left, numSamples);
    if (right != nullptr)
        NonFiniteGuard::silence (right, numSamples);
    runBypassHistory (left, right, numSamples, true);
}

void SignalChain::processAfterChanges (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // No state ever holds a NaN: non-finite input is silence to the chain
    // and to the bypass history.
    NonFiniteGuard::silence (left, numSamples);
    if (right != nullptr)
        NonFiniteGuard::silence (right, numSamples);
    runBypassHistory (left, right, numSamples, false);

    if (gainGlidesStartPending)
    {
        inputGainSmoother.setCurrentValue (inputGain);
        outputGainSmoother.setCurrentValue (outputGain);
        gainGlidesStartPending = false;
    }

    const bool stereo = right != nullptr;
    const BlockPath path = BlockPaths::resolve (blockPath);

    // Settings change only between blocks, so once the enhancer rests on one
    // chunk it is known to rest on the next one, as long as silence goes on.
    bool resting = false;
    for (int start = 0; start < numSamples; start += chunkSize)
        resting = processChunk (left + start, stereo ? right + start : nullptr, stereo,
                                std::min (chunkSize, numSamples - start), path, resting);
}
