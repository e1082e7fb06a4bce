#pragma once

// The table of cases of the WebAssembly exactness test and the signals they
// run on (see WasmCases.cpp).

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace WasmCases
{
inline constexpr double pi = 3.141592653589793;

enum class Signal
{
    bass,  // a bass line with a little noise, 1 s
    longBass, // the same for 4 s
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

inline double bass (int channel, double t, Rng& rng)
{
    const double f = channel == 0 ? 55.0 : 82.4;
    return 0.5 * std::sin (2.0 * pi * f * t) + 0.2 * std::sin (2.0 * pi * 2.5 * f * t) + 0.05 * rng.next();
}

inline std::vector<float> makeSignal (Signal kind, int channel, double rate, long long& total)
{
    Rng rng{ 12345u + (std::uint32_t) channel };
    std::vector<float> x;
    const auto seconds = [rate] (double s) { return (long long) (s * rate); };

    if (kind != Signal::tails)
    {
        total = seconds (kind == Signal::longBass ? 4.0 : 1.0);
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

inline std::vector<Case> cases()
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
    // Glides to 0 long enough (three seconds and more) for their steps to
    // fall below the smallest normal number: the wet gain, the dry gain
    // and the link.
    add ({ "GlidesToZeroForSeconds", 44100.0, true, Signal::longBass,
           { { "BOOST_ID", 100.0f }, { "LINK_ID", 1.0f }, { "DRIVE_ID", 90.0f } },
           { { 0.02, "BOOST_ID", 0.0f }, { 0.02, "SOLO_ID", 1.0f }, { 0.02, "LINK_ID", 0.0f } }, {} });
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

} // namespace WasmCases
