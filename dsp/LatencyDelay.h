#pragma once

#include <algorithm>
#include <vector>

// Keeps the recent input of every channel so that a bypassed block can be
// played back delayed by the latency the plug-in reports, and bypass switches
// in without a gap. Storage is sized once in prepare(); push() and read()
// never allocate.
class LatencyDelay
{
public:
    void prepare (int numChannels, int maximumDelaySamples, int maximumBlockSize)
    {
        capacity = std::max (1, maximumDelaySamples + std::max (1, maximumBlockSize));
        channels = std::max (1, numChannels);
        history.assign (static_cast<size_t> (capacity * channels), 0.0f);
        writeIndex = 0;
    }

    bool isPrepared() const noexcept { return capacity > 0; }

    int getCapacity() const noexcept { return capacity; }

    // Records one channel's block starting at the current write position;
    // call for every channel, then advance() once.
    void push (int channel, const float* samples, int numSamples) noexcept
    {
        float* ring = channelData (channel);
        int w = writeIndex;
        while (numSamples > 0)
        {
            const int run = std::min (numSamples, capacity - w);
            std::copy (samples, samples + run, ring + w);
            samples += run;
            numSamples -= run;
            w = w + run == capacity ? 0 : w + run;
        }
    }

    // Writes the block pushed last, delayed by delaySamples, into out.
    void read (int channel, float* out, int numSamples, int delaySamples) const noexcept
    {
        const float* ring = channelData (channel);
        int r = writeIndex - delaySamples;
        while (r < 0)
            r += capacity;
        while (numSamples > 0)
        {
            const int run = std::min (numSamples, capacity - r);
            std::copy (ring + r, ring + r + run, out);
            out += run;
            numSamples -= run;
            r = r + run == capacity ? 0 : r + run;
        }
    }

    void advance (int numSamples) noexcept { writeIndex = (writeIndex + numSamples) % capacity; }

private:
    float* channelData (int channel) noexcept
    {
        return history.data() + static_cast<size_t> (channel % channels * capacity);
    }
    const float* channelData (int channel) const noexcept
    {
        return history.data() + static_cast<size_t> (channel % channels * capacity);
    }

    std::vector<float> history;
    int capacity = 0;
    int channels = 0;
    int writeIndex = 0;
};
