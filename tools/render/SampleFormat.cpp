/*
 * Chooses the samples of an output and makes the matching writer. Both steps rest on the same
 * split: 32-bit samples, integer or float, exist only in WAV, and the integer kind needs a writer
 * of its own.
 */
#include "SampleFormat.h"

#include "AudioInput.h"
#include "BadInput.h"
#include "Int32WavWriter.h"

namespace
{
bool isWav (const juce::AudioFormat& f)
{
    return dynamic_cast<const juce::WavAudioFormat*> (&f) != nullptr;
}

// What the framework's writers (and, for 32-bit integer WAV, ours) produce.
bool holds (const juce::AudioFormat& format, const SampleFormat& samples)
{
    // Both 32-bit cases are settled here because a format's list of bit depths does not tell
    // integer from float.
    if (samples.isFloat)
        return samples.bits == 32 && isWav (format);
    if (samples.bits == 32)
        return isWav (format);
    // The cast is needed because getPossibleBitDepths is not a const method.
    return const_cast<juce::AudioFormat&> (format).getPossibleBitDepths().contains (samples.bits);
}
} // namespace

SampleFormat SampleFormat::choose (const juce::String& requested, const AudioInput& input,
                                   const juce::AudioFormat& outputFormat)
{
    if (requested.isEmpty())
    {
        const SampleFormat own{ input.bitsPerSample, input.isFloat };
        // A 32-bit float input going to FLAC falls back to 24-bit integers, while the same input
        // going to WAV stays float.
        return holds (outputFormat, own) ? own : SampleFormat{ 24, false };
    }

    // getIntValue stops at the first non-digit, so "32f" gives 32 and the suffix gives the float
    // flag.
    const SampleFormat asked{ requested.getIntValue(), requested.endsWith ("f") };
    if (! holds (outputFormat, asked))
        throw BadInput{ outputFormat.getFormatName().upToFirstOccurrenceOf (" ", false, false) + " has no " +
                        asked.describe() + " samples; use --bits 16 or 24" };
    return asked;
}

std::unique_ptr<juce::AudioFormatWriter> SampleFormat::createWriter (juce::AudioFormat& format,
                                                                     std::unique_ptr<juce::OutputStream> stream,
                                                                     double sampleRate, int channels) const
{
    if (isWav (format) && bits == 32 && ! isFloat)
        return std::make_unique<Int32WavWriter> (std::move (stream), sampleRate, channels);

    // The framework's WAV writer writes 32 bits as float.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
    // Released only on success; when no writer is made, `stream` still owns the stream and deletes
    // it on return.
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return writer;
}
