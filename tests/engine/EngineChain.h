#pragma once

#include "engine/ParameterQueue.h"
#include "engine/SignalChain.h"

// The signal chain with no plug-in around it, driven as the processor drives
// it: parameter changes queued and delivered at the start of each prepare
// and block.
class EngineChain
{
public:
    bool setLayout (bool isStereo)
    {
        stereo = isStereo;
        return true;
    }

    void setBlockPath (BlockPath path) { chain.blockPath = path; }

    float set (const char* id, float plain) { return queue.set (id, plain); }
    float value (const char* id) const { return queue.value (id); }

    // The parameter's value at a normalised position of its range, made
    // legal as a host's automation would be.
    static float fromNormalised (const char* id, float position)
    {
        const auto& p = *ParameterTable::find (id);
        return ParameterQueue::legalValue (p, p.start + (p.end - p.start) * position);
    }

    void prepare (double sampleRate, int maximumBlockSize)
    {
        chain.prepare (sampleRate, maximumBlockSize, [this] { queue.deliverTo (chain); });
    }

    // `right` is nullptr in mono.
    void process (float* left, float* right, int numSamples)
    {
        chain.process (left, right, numSamples, [this] { queue.deliverTo (chain); });
    }

    int latency() const { return chain.latencySamples(); }
    ValueTracker& valueTracker() { return chain.valueTracker; }
    const BassEnhancer& bassEnhancer() const { return chain.bassEnhancer; }

    SignalChain chain;
    ParameterQueue queue;
    bool stereo = true;
};
