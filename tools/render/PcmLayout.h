#pragma once

#include <juce_core/juce_core.h>

// Where an uncompressed WAV (RIFF, RF64) or AIFF / AIFF-C file keeps its
// samples and how they are stored, found by walking its chunks by hand, so
// that every legal file is read exactly and a damaged one is refused with
// its reason. The rules, shared with the browser edition's decoders:
//  - the chunks are walked to the end of the file (a RIFF or FORM size that
//    is too small is a writer's slip, not the end of the data); `fmt ` may
//    come after `data`; a chunk that runs past the end of the file before the
//    sample data is found is damage;
//  - integer samples of any width up to 32 bits sit in whole-byte containers
//    (a 12-bit sample in 16 bits, 20 in 24): the container's value is the
//    sample, its low bits zero, read as value / 2^(container bits - 1);
//  - float samples are 32-bit (bit for bit) or 64-bit (rounded to float);
//  - every frame the header claims must be in the file, except in a WAV
//    streamed with its sizes left open (RIFF and data sizes 0xFFFFFFFF),
//    which is read to the end of the file.
struct PcmLayout
{
    juce::String format; // "WAV" or "AIFF"
    int channels = 0;
    double sampleRate = 0.0;
    juce::int64 frames = 0;
    juce::int64 dataStart = 0;
    int containerBytes = 0; // per sample
    int validBits = 0;      // the header's bits per sample (at most the container's)
    bool isFloat = false;
    bool littleEndian = true;
    bool unsigned8 = false; // WAV's 8-bit samples are offset by 128
    bool readToEnd = false; // a streamed WAV whose sizes were left open

    int bytesPerFrame() const { return channels * containerBytes; }

    // Throws BadInput with a one-line reason naming the file as `name`.
    static PcmLayout ofWav (juce::InputStream& in, const juce::String& name);
    static PcmLayout ofAiff (juce::InputStream& in, const juce::String& name);
};
