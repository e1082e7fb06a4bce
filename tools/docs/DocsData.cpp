// halvern-docs-data: measurements for the manual's plots that need the
// plug-in's own classes rather than its VST3 face.
//
//   halvern-docs-data filters OUT.csv   impulse responses of the band low-pass
//                                       and high-pass at 120 Hz, 48 kHz, for
//                                       each slope (columns lp6 hp6 ... hp48)
//   halvern-docs-data meter OUT.csv     the meter level the editor reads after
//                                       every 10 ms block while a 55 Hz burst
//                                       plays, at several burst levels
//
// Both run the real code: FilterCascaded as the enhancer uses it, and the
// whole processor with its ValueTracker.

#include "dsp/FilterCascaded.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

int writeFilters (const char* path)
{
    constexpr int length = 16384;
    std::vector<std::vector<double>> columns;
    std::string header = "n";

    for (int slope = 0; slope < FilterCascaded::numSlopes; ++slope)
        for (const auto response : { FilterCascaded::Response::LowPass, FilterCascaded::Response::HighPass })
        {
            FilterCascaded filter;
            filter.setResponse (response);
            filter.setSlope (slope);
            filter.setFrequency (120.0);
            filter.initialize (sampleRate);

            // Silence first, so the slope blend has finished its 50 ms glide.
            for (int i = 0; i < 24000; ++i)
            {
                double l = 0.0, r = 0.0;
                filter.process (l, r);
            }

            std::vector<double> impulse (length);
            for (int i = 0; i < length; ++i)
            {
                double l = i == 0 ? 1.0 : 0.0, r = l;
                filter.process (l, r);
                impulse[(size_t) i] = l;
            }
            columns.push_back (std::move (impulse));
            header += std::string (",") + (response == FilterCascaded::Response::LowPass ? "lp" : "hp") +
                      std::to_string (6 << slope);
        }

    std::ofstream out (path);
    out.precision (17);
    out << header << "\n";
    for (int i = 0; i < length; ++i)
    {
        out << i;
        for (const auto& c : columns)
            out << "," << c[(size_t) i];
        out << "\n";
    }
    return out.good() ? 0 : 1;
}

int writeMeter (const char* path)
{
    constexpr int blockSize = 480; // 10 ms
    std::ofstream out (path);
    out << "level_db,time_s,input_peak,meter\n";

    for (const double levelDb : { -30.0, -18.0, -6.0 })
    {
        Template01AudioProcessor processor;
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        const auto set = [&] (const char* id, float plain) { processor.parameterManager.setPlainValue (id, plain); };
        set ("BOOST_ID", 50.0f);
        set ("DRIVE_ID", 50.0f);
        set ("FREQUENCY_ID", 120.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const double amplitude = std::pow (10.0, levelDb / 20.0);
        juce::int64 sample = 0;

        // 0.5 s silence, a 1 s burst, 3.5 s silence.
        for (int block = 0; block < 500; ++block)
        {
            float peak = 0.0f;
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const double t = (double) sample / sampleRate;
                const bool on = t >= 0.5 && t < 1.5;
                const auto v =
                    on ? (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t)) : 0.0f;
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
                peak = std::max (peak, std::abs (v));
            }
            processor.processBlock (buffer, midi);
            out << levelDb << "," << (double) sample / sampleRate << "," << peak << ","
                << processor.valueTracker.getNormalizedValue (0) << "\n";
        }
        processor.releaseResources();
    }
    return out.good() ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const std::string what = argc == 3 ? argv[1] : "";
    if (what == "filters")
        return writeFilters (argv[2]);
    if (what == "meter")
        return writeMeter (argv[2]);
    std::cerr << "usage: halvern-docs-data filters|meter OUT.csv\n";
    return 2;
}
