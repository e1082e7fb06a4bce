#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The audio file formats halvern-render reads and writes, chosen by the file
// name's extension.
namespace AudioFormats
{
inline std::unique_ptr<juce::AudioFormat> forExtension (juce::String extension)
{
    extension = extension.toLowerCase().trimCharactersAtStart (".");
    if (extension == "wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (extension == "aif" || extension == "aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    if (extension == "flac")
        return std::make_unique<juce::FlacAudioFormat>();
    return nullptr;
}

inline std::unique_ptr<juce::AudioFormat> forFile (const juce::File& file)
{
    return forExtension (file.getFileExtension());
}
} // namespace AudioFormats
