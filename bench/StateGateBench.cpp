// What a crafted state can cost: the gate refusing the largest case of each
// family of crafted states, and the largest state the gate lets through (one
// that reaches every limit at once) restored through the processor. Reported
// per byte, so a change that makes either grow faster than the input shows.

#include "processor/PluginProcessor.h"
#include "processor/StateGate.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Layout: a four-byte marker, the text's length as 32 bits with the low byte first, the text, a
// zero byte. The length leaves out that zero: 300 characters give 2C 01 00 00 and a blob of 309
// bytes.
Bytes frame (const std::string& text)
{
    Bytes b{ 'V', 'C', '2', '!' };
    for (int i = 0; i < 4; ++i)
        b.push_back ((std::uint8_t) (text.size() >> (8 * i)));
    b.insert (b.end(), text.begin(), text.end());
    b.push_back (0);
    return b;
}

// Appends eight zero bytes, the private data, a 64-bit size with the low byte first and the
// 15-character id without a terminator, 31 bytes beyond the data. sizeField is separate from
// privateData so that a caller can state a size that is not the real one.
Bytes withTrailer (Bytes blob, const Bytes& privateData, std::uint64_t sizeField)
{
    blob.resize (blob.size() + 8, 0);
    blob.insert (blob.end(), privateData.begin(), privateData.end());
    for (int i = 0; i < 8; ++i)
        blob.push_back ((std::uint8_t) (sizeField >> (8 * i)));
    const std::string id = "JUCEPrivateData";
    blob.insert (blob.end(), id.begin(), id.end());
    return blob;
}

const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// A state at every limit: 4095 children of 64 attributes each, near 1 MiB.
std::string stateAtTheLimits()
{
    std::string text = head + "<Hushdeep_1>";
    // Both loops test the size before they append, and the 1200 bytes held back leave room for the
    // last attribute, the closing tags and the final PARAM, so the text ends below
    // maximumStateBytes.
    for (int c = 0; c < 4095 && text.size() < StateGate::maximumStateBytes - 1200; ++c)
    {
        text += "<P id=\"X" + std::to_string (c) + "\"";
        for (int a = 0; a < 63 && text.size() < StateGate::maximumStateBytes - 1200; ++a)
            text += " a" + std::to_string (a) + "=\"1\"";
        text += "/>";
    }
    return text + "<PARAM id=\"DRIVE_ID\" value=\"77.0\"/></Hushdeep_1>";
}

// Call it after the timing loop, when iterations() holds the number of passes made.
void report (benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed (state.iterations() * (std::int64_t) bytes);
    state.counters["bytes"] = (double) bytes;
}

// The caller builds the blob before the loop, so the time is that of the check alone.
void refuse (benchmark::State& state, const Bytes& crafted)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (StateGate::checkComponentState (crafted.data(), crafted.size()));
    report (state, crafted.size());
}
} // namespace

static void StateGateRefusesDeepTrailer (benchmark::State& state)
{
    Bytes tree;
    for (int i = 0; i < 60000; ++i)
        tree.insert (tree.end(), { 'a', 0, 0, 1, 1 });
    // The size field is true here, 60000 * 5 = 300000 bytes, so it gives no reason to refuse.
    refuse (state, withTrailer (frame (head + "<Hushdeep_1/>"), tree, tree.size()));
}

static void StateGateRefusesTrailerSize (benchmark::State& state)
{
    // Four bytes of data under a claimed size of 2^63 - 1, to which adding even 1 overflows a
    // signed 64-bit integer.
    refuse (state, withTrailer (frame (head + "<Hushdeep_1/>"), { 'a', 0, 0, 0 }, INT64_MAX));
}

static void StateGateRefusesManyAttributes (benchmark::State& state)
{
    std::string attributes;
    // The names all differ, so no duplicate ends the check early; comparing each name with those
    // before it would take about 3.2 billion comparisons.
    for (int i = 0; i < 80000; ++i)
        attributes += " a" + std::to_string (i) + "=\"1\"";
    refuse (state, frame (head + "<Hushdeep_1><PARAM" + attributes + "/></Hushdeep_1>"));
}

static void StateGateRefusesAnAttributeOverTheCap (benchmark::State& state)
{
    // The value alone is as long as a whole state may be, so the blob exceeds the limit by its
    // markup and framing.
    refuse (state, frame (head + "<Hushdeep_1 a=\"" + std::string (StateGate::maximumStateBytes, 'x') + "\"/>"));
}

static void StateGateRefusesDeepNesting (benchmark::State& state)
{
    std::string nested;
    // No tag is closed: 180000 bytes open 60000 levels, and a parser that recurses per element
    // would go as deep.
    for (int i = 0; i < 60000; ++i)
        nested += "<a>";
    refuse (state, frame (head + "<Hushdeep_1>" + nested));
}

static void StateGateRefusesNegativeBase64Size (benchmark::State& state)
{
    const std::string text = "-1." + std::string (1000, 'A');
    for (auto _ : state)
    {
        // Made anew in each pass, so no message carries over from the pass before.
        std::string problem;
        benchmark::DoNotOptimize (StateGate::decodeBase64 (text, StateGate::maximumStateBytes, problem));
    }
    report (state, text.size());
}

// The most a state the gate passes can cost: checked, parsed and restored.
static void StateAtTheLimitsRestored (benchmark::State& state)
{
    const auto blob = frame (stateAtTheLimits());
    // A refused state would time the refusal instead of the restore. After SkipWithError the loop
    // below runs no passes.
    if (! StateGate::checkStateBlob (blob.data(), blob.size()).empty())
        state.SkipWithError ("the state at the limits is refused");
    // One processor serves all passes, so its construction is not timed and later passes restore
    // over the same state.
    Template01AudioProcessor p;
    for (auto _ : state)
        p.setStateInformation (blob.data(), (int) blob.size());
    report (state, blob.size());
}

BENCHMARK (StateGateRefusesDeepTrailer);
BENCHMARK (StateGateRefusesTrailerSize);
BENCHMARK (StateGateRefusesManyAttributes);
BENCHMARK (StateGateRefusesAnAttributeOverTheCap);
BENCHMARK (StateGateRefusesDeepNesting);
BENCHMARK (StateGateRefusesNegativeBase64Size);
BENCHMARK (StateAtTheLimitsRestored)->Unit (benchmark::kMillisecond);
