// The cases of the WebAssembly exactness test, rendered by the desktop
// engine through the same C interface that the .wasm exports
// (web/engine/HalvernWasm.h): writes <out>.json (the cases: settings,
// blocks, parameter changes) and <out>.bin (each case's input, output and
// meter levels after every block). wasm-exactness.mjs replays every case on
// the .wasm and compares bit for bit.
//
// Usage: halvern_wasm_cases <out-prefix>

#include "FlushOperands.h"
#include "FlushOps.h"
#include "WasmCaseTable.h"

#include "engine/FlushToZero.h"
#include "engine/ParameterTable.h"
#include "web/engine/HalvernWasm.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace WasmCases;

// The block sizes in turn; the largest is the prepared maximum.
const int blockSizes[] = { 512, 64, 1, 300, 511, 128, 17 };
// Goes both to halvern_prepare and into the JSON. No block is checked against it, so a larger
// entry in blockSizes needs this raised too.
constexpr int maxBlock = 512;

// Linear search by exact id. An id from the case table that the engine lacks ends the program with
// status 1, so the finished file names are never written for a misspelled case.
int parameterIndex (const char* id)
{
    for (int i = 0; i < ParameterTable::count; ++i)
        if (std::strcmp (ParameterTable::parameters[i].id, id) == 0)
            return i;
    std::fprintf (stderr, "halvern_wasm_cases: unknown parameter %s\n", id);
    std::exit (1);
}

// Appends the elements as raw bytes in the host's byte order and moves offset on by the same
// amount. Offsets in the JSON are right only while every write to the .bin goes through here. An
// empty vector writes nothing and leaves offset alone.
template <typename T>
void writeAll (std::FILE* f, const std::vector<T>& v, long long& offset)
{
    if (! v.empty() && std::fwrite (v.data(), sizeof (T), v.size(), f) != v.size())
    {
        std::perror ("halvern_wasm_cases: write");
        std::exit (1);
    }
    offset += (long long) (sizeof (T) * v.size());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: halvern_wasm_cases <out-prefix>\n");
        return 2;
    }
    const std::string prefix = argv[1];
    const std::string jsonPath = prefix + ".json", binPath = prefix + ".bin";
    // Both files grow under a .part name and are renamed at the very end, so a run that stops
    // early leaves files already under the final names as they were.
    std::FILE* bin = std::fopen ((binPath + ".part").c_str(), "wb");
    std::FILE* json = std::fopen ((jsonPath + ".part").c_str(), "w");
    if (bin == nullptr || json == nullptr)
    {
        std::perror ("halvern_wasm_cases: open");
        return 1;
    }

    // Byte position in the .bin. The JSON gets its value just before the data in question is
    // written.
    long long offset = 0;
    // The desktop engine's parameters, in its table's order: the module must
    // have the same.
    std::fprintf (json, "{\n  \"maxBlock\": %d,\n  \"parameterIds\": [", maxBlock);
    for (int i = 0; i < ParameterTable::count; ++i)
        std::fprintf (json, "%s\"%s\"", i ? ", " : "", ParameterTable::parameters[i].id);
    std::fprintf (json, "],\n  \"cases\": [\n");
    const auto all = cases();
    for (size_t k = 0; k < all.size(); ++k)
    {
        const Case& c = all[k];
        long long total = 0;
        // Both channels are made even for a mono case, because the block loop fills both engine
        // buffers. Each call sets total, to the same value, since the length depends on the signal
        // kind and rate but not on the channel.
        const auto inLeft = makeSignal (c.signal, 0, c.sampleRate, total);
        const auto inRight = makeSignal (c.signal, 1, c.sampleRate, total);
        std::vector<float> outLeft, outRight;
        std::vector<double> meters;

        // A new engine for each case, so no filter or glide state passes from one case to the
        // next. The settings go in before prepare, and a replay has to keep that order.
        HalvernEngine* engine = halvern_create();
        for (const auto& [id, value] : c.settings)
            halvern_set_parameter (engine, parameterIndex (id), value);
        if (halvern_prepare (engine, c.sampleRate, maxBlock) != 0)
            return 1;

        std::fprintf (json, "    {\"name\": \"%s\", \"sampleRate\": %.17g, \"stereo\": %s, \"total\": %lld,\n",
                      c.name.c_str(), c.sampleRate, c.stereo ? "true" : "false", total);
        std::fprintf (json, "     \"settings\": [");
        // Nine significant digits bring a float back exactly, as the 17 above do for the double
        // sample rate.
        for (size_t s = 0; s < c.settings.size(); ++s)
            std::fprintf (json, "%s[%d, %.9g]", s ? ", " : "", parameterIndex (c.settings[s].first),
                          (double) c.settings[s].second);
        // The input itself is written only after the block loop. This offset still holds then,
        // because nothing in the loop writes to the .bin.
        std::fprintf (json, "],\n     \"input\": %lld,\n     \"blocks\": [", offset);

        long long position = 0;
        int block = 0;
        size_t nextChange = 0;
        while (position < total)
        {
            // The last block is cut to what is left: 44100 samples are 28 rounds of 1533 plus
            // 1176, so after 512, 64, 1 and 300 the next block is 299 long instead of 511.
            const int n = (int) std::min<long long> (blockSizes[block % (int) std::size (blockSizes)], total - position);
            const double t = (double) position / c.sampleRate;
            std::string changes;
            // Stops at the first change still to come, so a case must list its changes in order of
            // time. At 44100 Hz blocks start at samples 877 and 1388, so a change at 0.02 s
            // (sample 882) takes effect at 1388.
            for (; nextChange < c.changes.size() && c.changes[nextChange].atSeconds <= t; ++nextChange)
            {
                const int index = parameterIndex (c.changes[nextChange].id);
                halvern_set_parameter (engine, index, c.changes[nextChange].value);
                char item[64];
                std::snprintf (item, sizeof item, "%s[%d, %.9g]", changes.empty() ? "" : ", ", index,
                               (double) c.changes[nextChange].value);
                changes += item;
            }
            bool bypass = false;
            // A span includes its start and excludes its end. The block's start time decides for
            // the whole block, even if the span ends inside it.
            for (const auto& [from, to] : c.bypassed)
                bypass = bypass || (t >= from && t < to);

            // The engine works in place: the input is copied into these buffers and the output is
            // read from the same ones after the call.
            float* const l = halvern_left (engine);
            float* const r = halvern_right (engine);
            std::memcpy (l, inLeft.data() + position, sizeof (float) * (size_t) n);
            std::memcpy (r, inRight.data() + position, sizeof (float) * (size_t) n);
            if (bypass)
                halvern_process_bypassed (engine, n, c.stereo ? 1 : 0);
            else
                halvern_process (engine, n, c.stereo ? 1 : 0);
            outLeft.insert (outLeft.end(), l, l + n);
            if (c.stereo)
                outRight.insert (outRight.end(), r, r + n);
            // Three doubles per block, the two levels and then the latency, so a reader steps
            // through the meters by three.
            meters.push_back (halvern_meter_level (engine, 0));
            meters.push_back (halvern_meter_level (engine, 1));
            meters.push_back ((double) halvern_latency (engine));

            std::fprintf (json, "%s[%d, %d, [%s]]", block ? ", " : "", n, bypass ? 1 : 0, changes.c_str());
            position += n;
            ++block;
        }
        halvern_destroy (engine);

        // Order in the .bin: left input, right input, left output, right output, padding, meters.
        // Mono cases leave out both right channels, so a reader needs the stereo flag to find its
        // way.
        writeAll (bin, inLeft, offset);
        if (c.stereo)
            writeAll (bin, inRight, offset);
        const long long outputOffset = offset;
        writeAll (bin, outLeft, offset);
        if (c.stereo)
            writeAll (bin, outRight, offset);
        // The meters as doubles at a multiple of 8 bytes.
        writeAll (bin, std::vector<char> ((size_t) ((8 - offset % 8) % 8)), offset);
        const long long meterOffset = offset;
        writeAll (bin, meters, offset);
        std::fprintf (json, "],\n     \"output\": %lld, \"meters\": %lld}%s\n", outputOffset, meterOffset,
                      k + 1 < all.size() ? "," : "");
    }
    std::fprintf (json, "  ],\n");

    // The operations of the block path on the operand table, with the
    // processor's FTZ and DAZ on.
    {
        // Built before the flush guard exists, since make() adds subnormal offsets to some
        // operands and these would count as zero under DAZ. It returns an even number of lane
        // values and equally long floats and doubles (60484 and 32768), so the integer halving
        // loses nothing and numValues covers both tables.
        const auto t = FlushOperands::make();
        const int numPairs = (int) t.a.size() / 2, numValues = (int) t.floats.size();
        std::vector<double> products (t.a.size()), sums (t.a.size()), differences (t.a.size()),
            widened ((size_t) numValues);
        std::vector<float> narrowed ((size_t) numValues);
        {
            // The inner braces end the guard's life right after the call, before any of the
            // results are written.
            const ScopedFlushToZero flushToZero;
            halvern_flush_ops (t.a.data(), t.b.data(), numPairs, products.data(), sums.data(), differences.data(),
                               t.floats.data(), widened.data(), t.doubles.data(), narrowed.data(), numValues);
        }
        // Pads to a multiple of 8: an offset with remainder 4 gets 4 zero bytes, one with
        // remainder 0 gets none. Once is enough because all the double arrays come first and the
        // two float arrays last.
        writeAll (bin, std::vector<char> ((size_t) ((8 - offset % 8) % 8)), offset);
        std::fprintf (json, "  \"flushOps\": {\"numPairs\": %d, \"numValues\": %d, \"a\": %lld", numPairs, numValues,
                      offset);
        writeAll (bin, t.a, offset);
        std::fprintf (json, ", \"b\": %lld", offset);
        writeAll (bin, t.b, offset);
        std::fprintf (json, ", \"products\": %lld", offset);
        writeAll (bin, products, offset);
        std::fprintf (json, ", \"sums\": %lld", offset);
        writeAll (bin, sums, offset);
        std::fprintf (json, ", \"differences\": %lld", offset);
        writeAll (bin, differences, offset);
        std::fprintf (json, ", \"doubles\": %lld", offset);
        writeAll (bin, t.doubles, offset);
        std::fprintf (json, ", \"widened\": %lld", offset);
        writeAll (bin, widened, offset);
        std::fprintf (json, ", \"floats\": %lld", offset);
        writeAll (bin, t.floats, offset);
        std::fprintf (json, ", \"narrowed\": %lld}\n}\n", offset);
        writeAll (bin, narrowed, offset);
    }

    // Closing comes before renaming because fclose writes out what is still buffered, and a
    // failure there must keep the files from getting their final names.
    const bool written = std::fclose (bin) == 0 && std::fclose (json) == 0;
    if (! written || std::rename ((binPath + ".part").c_str(), binPath.c_str()) != 0 ||
        std::rename ((jsonPath + ".part").c_str(), jsonPath.c_str()) != 0)
    {
        std::perror ("halvern_wasm_cases: write");
        return 1;
    }
    return 0;
}
