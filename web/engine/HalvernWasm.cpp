/*
 * Wraps a signal chain and a parameter queue in one heap object that C callers hold as an opaque
 * handle. Setters write only to the queue; prepare and both process calls give the chain a
 * callback that delivers the queued values to it. Audio passes through the engine's own two
 * buffers, so a caller prepares first, fills them, processes, then reads the result from the same
 * place. Null handles and out-of-range arguments are caught here, before the chain or the table is
 * reached.
 */
#include "HalvernWasm.h"

#include "engine/ParameterQueue.h"
#include "engine/SignalChain.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

struct HalvernEngine
{
    SignalChain chain;
    ParameterQueue queue;
    std::vector<float> left, right;
    // Zero until a prepare succeeds, so it also serves as the "prepared" flag for the buffer
    // getters and validBlock().
    int maxBlock = 0;
    char idBuffer[64] = {};

    void deliver() noexcept { queue.deliverTo (chain); }
};

namespace
{
bool validIndex (int index)
{
    return index >= 0 && index < ParameterTable::count;
}

// After a prepare with 512, for example, 1 to 512 samples pass, while 0 and 513 are refused.
bool validBlock (const HalvernEngine* e, int numSamples)
{
    return e != nullptr && e->maxBlock > 0 && numSamples > 0 && numSamples <= e->maxBlock;
}
} // namespace

extern "C" {

int halvern_parameter_count (void)
{
    return ParameterTable::count;
}

const char* halvern_parameter_id (int index)
{
    return validIndex (index) ? ParameterTable::parameters[index].id : nullptr;
}

char* halvern_id_buffer (HalvernEngine* engine)
{
    return engine == nullptr ? nullptr : engine->idBuffer;
}

HalvernEngine* halvern_create (void)
{
    return new (std::nothrow) HalvernEngine();
}

void halvern_destroy (HalvernEngine* engine)
{
    delete engine;
}

float halvern_set_parameter (HalvernEngine* engine, int index, float plain)
{
    if (engine == nullptr || ! validIndex (index))
        return std::nanf ("");
    // The index is turned into its ID, so both setters store through the same queue call.
    return engine->queue.set (ParameterTable::parameters[index].id, plain);
}

float halvern_set_parameter_by_id (HalvernEngine* engine, const char* id, float plain)
{
    if (engine == nullptr || id == nullptr)
        return std::nanf ("");
    return engine->queue.set (id, plain);
}

float halvern_get_parameter (const HalvernEngine* engine, int index)
{
    if (engine == nullptr || ! validIndex (index))
        return std::nanf ("");
    return engine->queue.value (ParameterTable::parameters[index].id);
}

// The rate check is a negated range so that NaN, which fails every comparison, is refused as well.
int halvern_prepare (HalvernEngine* engine, double sampleRate, int maxBlock)
{
    // 8 kHz to 768 kHz, blocks up to 2^16: what a browser's audio context
    // can ask for.
    if (engine == nullptr || ! (sampleRate >= 8000.0 && sampleRate <= 768000.0) || maxBlock < 1 || maxBlock > 65536)
        return -1;

    try
    {
        // Both buffers are allocated before the chain is touched, so running out of memory here
        // leaves the engine as it was.
        std::vector<float> left ((size_t) maxBlock), right ((size_t) maxBlock);
        engine->chain.prepare (sampleRate, maxBlock, [engine] { engine->deliver(); });
        // Swapping cannot throw, but it replaces the storage: pointers from halvern_left() and
        // halvern_right() must be fetched again after each successful prepare.
        engine->left.swap (left);
        engine->right.swap (right);
        engine->maxBlock = maxBlock;
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    return 0;
}

float* halvern_left (HalvernEngine* engine)
{
    return engine == nullptr || engine->maxBlock == 0 ? nullptr : engine->left.data();
}

float* halvern_right (HalvernEngine* engine)
{
    return engine == nullptr || engine->maxBlock == 0 ? nullptr : engine->right.data();
}

void halvern_process (HalvernEngine* engine, int numSamples, int stereo)
{
    if (! validBlock (engine, numSamples))
        return;
    // A null right channel tells the chain to run mono.
    engine->chain.process (engine->left.data(), stereo != 0 ? engine->right.data() : nullptr, numSamples,
                           [engine] { engine->deliver(); });
}

void halvern_process_bypassed (HalvernEngine* engine, int numSamples, int stereo)
{
    if (! validBlock (engine, numSamples))
        return;
    engine->chain.processBypassed (engine->left.data(), stereo != 0 ? engine->right.data() : nullptr, numSamples,
                                   [engine] { engine->deliver(); });
}

int halvern_latency (const HalvernEngine* engine)
{
    return engine == nullptr ? 0 : engine->chain.latencySamples();
}

double halvern_meter_level (const HalvernEngine* engine, int channel)
{
    if (engine == nullptr || channel < 0 || channel > 1)
        return 0.0;
    return engine->chain.valueTracker.levels[(size_t) channel].load();
}

int halvern_block_path (const HalvernEngine* engine)
{
    // A null engine gives 0, which is none of the path numbers.
    return engine == nullptr ? 0 : static_cast<int> (BlockPaths::resolve (engine->chain.blockPath));
}
}
