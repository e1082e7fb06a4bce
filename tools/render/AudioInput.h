#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "PcmLayout.h"

#include <memory>
#include <optional>

// An input audio file that has been checked: a supported format (told by its
// first bytes, not its name) whose reader opens, one or two channels, a
// usable sample rate, and every frame its header claims really in the file
// (a truncated file or a lying header is refused rather than padded with
// invented silence). A WAV streamed with its sizes left open is read to the
// end of the file. `bitsPerSample` is the container's (16 for 12-bit
// samples).
class AudioInput
{
public:
    // Throws BadInput with a one-line reason.
    static AudioInput open (const juce::File& file);

    // A new reader of the file, for the thread that renders it.
    std::unique_ptr<juce::AudioFormatReader> createReader() const;

    juce::File file;
    int channels = 0;
    double sampleRate = 0.0;
    juce::int64 length = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    bool readToEnd = false; // a streamed WAV whose sizes were left open: its data runs to the end of the file

    // Why the file is no longer what was opened (its size, time or identity
    // changed: cut short or rewritten while it rendered), or nothing.
    juce::String changedSinceOpened() const;

    // The file's size, modification time and identity when it was opened.
    struct Seen
    {
        juce::int64 size = -1, modified = 0;
        juce::uint64 device = 0, index = 0;
    };

private:
    std::optional<PcmLayout> pcm;              // WAV and AIFF, read by PcmReader
    std::shared_ptr<juce::AudioFormat> format; // FLAC, read by the framework's reader
    juce::int64 flacStart = 0;                 // after any ID3v2 tags
    Seen seen;
};
