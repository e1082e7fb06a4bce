#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The whole of an audio file in any of JUCE's basic formats, or an empty
// buffer where it cannot be read.
inline juce::AudioBuffer<float> readAudioFile (const juce::File& f)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (formats.createReaderFor (f));
    if (r == nullptr)
        return {};
    juce::AudioBuffer<float> b ((int) r->numChannels, (int) r->lengthInSamples);
    r->read (&b, 0, (int) r->lengthInSamples, 0, true, true);
    return b;
}
