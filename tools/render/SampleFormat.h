#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class AudioInput;

// The samples of an output file: integers of 8 to 32 bits, or 32-bit float.
struct SampleFormat
{
    int bits = 24;
    bool isFloat = false;

    juce::String describe() const { return juce::String (bits) + (isFloat ? "-bit float" : "-bit"); }

    // What --bits asks for ("16", "24", "32f"), or when it is empty the
    // input's own samples where the output format holds them, else 24-bit.
    // Throws BadInput when the output format cannot hold what was asked for.
    static SampleFormat choose (const juce::String& requested, const AudioInput& input,
                                const juce::AudioFormat& outputFormat);

    // A writer of these samples onto the stream, which it then owns; nothing
    // when the format cannot hold them.
    std::unique_ptr<juce::AudioFormatWriter> createWriter (juce::AudioFormat& format,
                                                           std::unique_ptr<juce::OutputStream> stream,
                                                           double sampleRate, int channels) const;
};
