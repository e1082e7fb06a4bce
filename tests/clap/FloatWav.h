#pragma once

#include <string>
#include <vector>

// Float WAV files, as halvern-render reads and writes them with --bits 32f.
struct WavAudio
{
    double rate = 44100.0;
    std::vector<std::vector<float>> channels;
};
bool writeFloatWav (const std::string& path, const WavAudio& audio);
WavAudio readFloatWav (const std::string& path);
