// The cases of the WebAssembly exactness test, rendered by the desktop
// engine through the same C interface that the .wasm exports
// (web/engine/HalvernWasm.h): writes <out>.json (the cases: settings,
// blocks, parameter changes) and <out>.bin (each case's input, output and
// meter levels after every block). wasm-exactness.mjs replays every case on
// the .wasm and compares bit for bit.
//
// Usage: halvern_wasm_cases <out-prefix>

#include "web/engine/HalvernWasm.h"

#include "engine/ParameterTable.h"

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
constexpr double pi = 3.141592653589793;

enum class Signal
{
    bass,  // a bass line with a little noise, 1 s
    tails, // bass, a fade through the float denormals, long silences, a run of denormal floats, an abrupt stop
    nonFinite
};

struct Change
{
    double atSeconds;
    const char* id;
    float value;
};

struct Case
{
    std::string name;
    double sampleRate = 44100.0;
    bool stereo = true;
    Signal signal = Signal::tails;
    std::vector<std::pair<const char*, float>> settings; // before the first prepare
    std::vector<Change> changes;                           // between blocks, at the first block from then on
    std::vector<std::pair<double, double>> bypassed;       // spans (seconds) processed bypassed
};

struct Rng
{
    std::uint32_t state;
    double next() // -1 ... 1
    {
        state = state * 1664525u + 1013904223u;
        return (double) (state >> 8) / 8388608.0 - 1.0;
    }
};

double bass (int channel, double t, Rng& rng)
{
    const double f = channel == 0 ? 55.0 : 82.4;
    return 0.5 * std::sin (2.0 * pi * f * t) + 0.2 * std::sin (2.0 * pi * 2.5 * f * t) + 0.05 * rng.next();
}

std::vector<float> makeSignal (Signal kind, int channel, double rate, long long& total)
{
    Rng rng{ 12345u + (std::uint32_t) channel };
    std::vector<float> x;
    const auto seconds = [rate] (double s) { return (long long) (s * rate); };

    if (kind != Signal::tails)
    {
        total = seconds (1.0);
        for (long long i = 0; i < total; ++i)
            x.push_back ((float) bass (channel, (double) i / rate, rng));
        if (kind == Signal::nonFinite)
            for (long long i = 997; i < total; i += 4409)
                x[(size_t) i] = (i / 4409) % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                     : (i / 4409) % 3 == 1 ? std::numeric_limits<float>::infinity()
                                                                           : -std::numeric_limits<float>::infinity();
        return x;
    }

    // Bass; a fade by 0.99 per sample for 12000 samples, through the
    // float denormals; 1.2 s of silence (the filters' tails through the double
    // denormals); 0.1 s of denormal floats; 0.6 s silence; bass again,
    // stopped abruptly; 0.9 s of silence.
    long long i = 0;
    for (; i < seconds (0.4); ++i)
        x.push_back ((float) bass (channel, (double) i / rate, rng));
    float level = 1.0f;
    for (const long long end = i + 12000; i < end; ++i)
    {
        level *= 0.99f;
        x.push_back ((float) bass (channel, (double) i / rate, rng) * level);
    }
    for (const long long end = i + seconds (1.2); i < end; ++i)
        x.push_back (0.0f);
    for (const long long end = i + seconds (0.1); i < end; ++i)
        x.push_back ((float) (rng.next() * 1.0e-39));
    for (const long long end = i + seconds (0.6); i < end; ++i)
        x.push_back (0.0f);
    for (const long long end = i + seconds (0.2); i < end; ++i)
        x.push_back ((float) bass (channel, (double) i / rate, rng));
    for (const long long end = i + seconds (0.9); i < end; ++i)
        x.push_back (0.0f);
    total = i;
    return x;
}

std::vector<Case> cases()
{
    std::vector<Case> c;
    const auto add = [&c] (Case k) { c.push_back (std::move (k)); };

    add ({ "Defaults", 44100.0, true, Signal::bass, {}, {}, {} });
    add ({ "DefaultsTails", 44100.0, true, Signal::tails, {}, {}, {} });
    add ({ "Mix100Drive100", 44100.0, true, Signal::tails, { { "BOOST_ID", 100.0f }, { "DRIVE_ID", 100.0f } }, {}, {} });
    add ({ "InputPlus48", 44100.0, true, Signal::bass, { { "INPUT_ID", 48.0f }, { "BOOST_ID", 100.0f } }, {}, {} });
    add ({ "InputMinus48OutputPlus48", 44100.0, true, Signal::tails,
           { { "INPUT_ID", -48.0f }, { "OUTPUT_ID", 48.0f }, { "BOOST_ID", 80.0f } }, {}, {} });
    add ({ "InputPlus48OutputMinus48", 44100.0, true, Signal::tails,
           { { "INPUT_ID", 48.0f }, { "OUTPUT_ID", -48.0f }, { "BOOST_ID", 80.0f } }, {}, {} });
    add ({ "OutputMinus48InputMinus48", 44100.0, true, Signal::tails,
           { { "INPUT_ID", -48.0f }, { "OUTPUT_ID", -48.0f }, { "BOOST_ID", 100.0f }, { "DRIVE_ID", 100.0f } }, {},
           {} });
    add ({ "Solo", 44100.0, true, Signal::tails, { { "SOLO_ID", 1.0f }, { "BOOST_ID", 70.0f } }, {}, {} });
    add ({ "SoloSwitched", 44100.0, true, Signal::tails, { { "BOOST_ID", 70.0f } },
           { { 0.2, "SOLO_ID", 1.0f }, { 0.35, "SOLO_ID", 0.0f }, { 0.6, "SOLO_ID", 1.0f } }, {} });
    add ({ "PositionMinus50", 44100.0, true, Signal::tails,
           { { "POSITION_ACTIVE_ID", 1.0f }, { "POSITION_ID", -50.0f }, { "BOOST_ID", 60.0f } }, {}, {} });
    add ({ "PositionPlus50", 44100.0, true, Signal::tails,
           { { "POSITION_ACTIVE_ID", 1.0f }, { "POSITION_ID", 50.0f }, { "BOOST_ID", 60.0f } }, {}, {} });
    add ({ "PositionMoved", 44100.0, true, Signal::tails,
           { { "POSITION_ACTIVE_ID", 1.0f }, { "POSITION_ID", 17.0f }, { "BOOST_ID", 60.0f } },
           { { 0.3, "POSITION_ID", -23.0f }, { 1.0, "POSITION_ACTIVE_ID", 0.0f }, { 1.5, "POSITION_ACTIVE_ID", 1.0f } },
           {} });
    for (int style = 0; style < 4; ++style)
        add ({ "Style" + std::to_string (style), 44100.0, true, Signal::tails,
               { { "STYLE_ID", (float) style }, { "BOOST_ID", 60.0f }, { "DRIVE_ID", 75.0f } }, {}, {} });
    add ({ "StyleChanged", 44100.0, true, Signal::tails, { { "STYLE_ID", 0.0f }, { "BOOST_ID", 60.0f } },
           { { 0.1, "STYLE_ID", 3.0f }, { 0.3, "STYLE_ID", 1.0f }, { 0.5, "STYLE_ID", 2.0f } }, {} });
    add ({ "Link", 44100.0, true, Signal::tails, { { "LINK_ID", 1.0f }, { "BOOST_ID", 60.0f } }, {}, {} });
    add ({ "LinkSwitched", 44100.0, true, Signal::tails, { { "BOOST_ID", 60.0f } },
           { { 0.15, "LINK_ID", 1.0f }, { 0.4, "LINK_ID", 0.0f }, { 0.45, "LINK_ID", 1.0f } }, {} });
    add ({ "Frequency20Tone0", 44100.0, true, Signal::tails,
           { { "FREQUENCY_ID", 20.0f }, { "TONE_ID", 0.0f }, { "BOOST_ID", 100.0f } }, {}, {} });
    add ({ "Frequency320Tone100", 44100.0, true, Signal::tails,
           { { "FREQUENCY_ID", 320.0f }, { "TONE_ID", 100.0f }, { "BOOST_ID", 100.0f } }, {}, {} });
    add ({ "SettingsMoved", 44100.0, true, Signal::tails, {},
           { { 0.1, "BOOST_ID", 90.0f }, { 0.2, "FREQUENCY_ID", 60.0f }, { 0.25, "INPUT_ID", -12.0f },
             { 0.3, "OUTPUT_ID", 6.5f }, { 0.35, "TONE_ID", 85.0f }, { 0.5, "DRIVE_ID", 10.0f },
             { 0.6, "BOOST_ID", 0.0f }, { 0.7, "BOOST_ID", 40.0f } },
           {} });
    // Glides that start in the silent tails, where the filters' states pass
    // the smallest normal numbers: the link's fold, the slope blend, the dry
    // gain, the wet gain and the delay's time.
    add ({ "SwitchedInTails", 44100.0, true, Signal::tails,
           { { "BOOST_ID", 70.0f }, { "DRIVE_ID", 40.0f }, { "POSITION_ACTIVE_ID", 1.0f }, { "POSITION_ID", 21.0f } },
           { { 0.8, "LINK_ID", 1.0f }, { 0.9, "STYLE_ID", 3.0f }, { 1.0, "SOLO_ID", 1.0f }, { 1.1, "BOOST_ID", 20.0f },
             { 1.2, "LINK_ID", 0.0f }, { 1.3, "STYLE_ID", 0.0f }, { 1.4, "SOLO_ID", 0.0f }, { 1.45, "POSITION_ID", -9.0f },
             { 1.5, "FREQUENCY_ID", 33.0f }, { 1.6, "DRIVE_ID", 100.0f }, { 2.3, "LINK_ID", 1.0f },
             { 2.4, "TONE_ID", 0.0f } },
           {} });
    const std::vector<std::pair<const char*, float>> mixed = {
        { "BOOST_ID", 60.0f }, { "DRIVE_ID", 70.0f }, { "TONE_ID", 30.0f },         { "FREQUENCY_ID", 90.0f },
        { "STYLE_ID", 2.0f },  { "LINK_ID", 1.0f },   { "POSITION_ACTIVE_ID", 1.0f }, { "POSITION_ID", 10.0f },
    };
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const bool stereo : { false, true })
            add ({ std::string (stereo ? "Stereo" : "Mono") + std::to_string ((int) rate), rate, stereo, Signal::tails,
                   mixed, {}, {} });
    add ({ "NonFiniteInput", 44100.0, true, Signal::nonFinite, { { "BOOST_ID", 60.0f } }, {}, {} });
    add ({ "Bypassed", 44100.0, true, Signal::tails,
           { { "POSITION_ACTIVE_ID", 1.0f }, { "POSITION_ID", -7.0f }, { "BOOST_ID", 60.0f } }, {},
           { { 0.2, 0.3 }, { 0.5, 1.9 } } });
    return c;
}

// The block sizes in turn; the largest is the prepared maximum.
const int blockSizes[] = { 512, 64, 1, 300, 511, 128, 17 };
constexpr int maxBlock = 512;

int parameterIndex (const char* id)
{
    for (int i = 0; i < ParameterTable::count; ++i)
        if (std::strcmp (ParameterTable::parameters[i].id, id) == 0)
            return i;
    std::fprintf (stderr, "halvern_wasm_cases: unknown parameter %s\n", id);
    std::exit (1);
}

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
    std::FILE* bin = std::fopen ((binPath + ".part").c_str(), "wb");
    std::FILE* json = std::fopen ((jsonPath + ".part").c_str(), "w");
    if (bin == nullptr || json == nullptr)
    {
        std::perror ("halvern_wasm_cases: open");
        return 1;
    }

    long long offset = 0;
    std::fprintf (json, "{\n  \"maxBlock\": %d,\n  \"cases\": [\n", maxBlock);
    const auto all = cases();
    for (size_t k = 0; k < all.size(); ++k)
    {
        const Case& c = all[k];
        long long total = 0;
        const auto inLeft = makeSignal (c.signal, 0, c.sampleRate, total);
        const auto inRight = makeSignal (c.signal, 1, c.sampleRate, total);
        std::vector<float> outLeft, outRight;
        std::vector<double> meters;

        HalvernEngine* engine = halvern_create();
        for (const auto& [id, value] : c.settings)
            halvern_set_parameter (engine, parameterIndex (id), value);
        if (halvern_prepare (engine, c.sampleRate, maxBlock) != 0)
            return 1;

        std::fprintf (json, "    {\"name\": \"%s\", \"sampleRate\": %.17g, \"stereo\": %s, \"total\": %lld,\n",
                      c.name.c_str(), c.sampleRate, c.stereo ? "true" : "false", total);
        std::fprintf (json, "     \"settings\": [");
        for (size_t s = 0; s < c.settings.size(); ++s)
            std::fprintf (json, "%s[%d, %.9g]", s ? ", " : "", parameterIndex (c.settings[s].first),
                          (double) c.settings[s].second);
        std::fprintf (json, "],\n     \"input\": %lld,\n     \"blocks\": [", offset);

        long long position = 0;
        int block = 0;
        size_t nextChange = 0;
        while (position < total)
        {
            const int n = (int) std::min<long long> (blockSizes[block % (int) std::size (blockSizes)], total - position);
            const double t = (double) position / c.sampleRate;
            std::string changes;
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
            for (const auto& [from, to] : c.bypassed)
                bypass = bypass || (t >= from && t < to);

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
            meters.push_back (halvern_meter_level (engine, 0));
            meters.push_back (halvern_meter_level (engine, 1));
            meters.push_back ((double) halvern_latency (engine));

            std::fprintf (json, "%s[%d, %d, [%s]]", block ? ", " : "", n, bypass ? 1 : 0, changes.c_str());
            position += n;
            ++block;
        }
        halvern_destroy (engine);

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
    std::fprintf (json, "  ]\n}\n");

    const bool written = std::fclose (bin) == 0 && std::fclose (json) == 0;
    if (! written || std::rename ((binPath + ".part").c_str(), binPath.c_str()) != 0 ||
        std::rename ((jsonPath + ".part").c_str(), jsonPath.c_str()) != 0)
    {
        std::perror ("halvern_wasm_cases: write");
        return 1;
    }
    return 0;
}
