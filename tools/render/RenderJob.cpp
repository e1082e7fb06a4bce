/*
 * Pulls one input through the plug-in block by block: the reader fills a buffer, the plug-in
 * processes it in place, and the part that belongs in the output goes through SampleWriter into a
 * pending file. The writer has to be gone before the pending file is closed, finished or
 * destroyed, so it is declared after `pending` and reset first wherever the file is closed after
 * writing.
 */
#include "RenderJob.h"

#include "AudioFormats.h"
#include "Interruption.h"
#include "PendingFile.h"
#include "SampleWriter.h"

RenderResult renderFile (const RenderJob& job, juce::AudioPluginInstance& plugin, int blockSize, int latency,
                         std::atomic<juce::int64>& framesDone)
{
    RenderResult result;
    // Moves `result` out, so the caller must return at once and not touch it again.
    const auto fail = [&] (const juce::String& message)
    {
        result.status = RenderResult::Status::failed;
        result.message = message + "; nothing written";
        return std::move (result);
    };

    const auto reader = job.input.createReader();
    if (reader == nullptr)
        return fail ("cannot read " + job.input.file.getFullPathName());

    auto format = AudioFormats::forFile (job.output);
    auto pending = std::make_unique<PendingFile> (job.output);
    if (! pending->file().openedOk())
        return fail ("cannot write in " + job.output.getParentDirectory().getFullPathName() + " (" +
                     pending->file().close().getErrorMessage() + ")");

    const int channels = job.input.channels;
    const double sampleRate = job.input.sampleRate;
    auto writer = job.samples.createWriter (*format, pending->file().createStream(), sampleRate, channels);
    // A null writer has two causes: if close() fails too, the file could not be written; otherwise
    // the format refused these samples or this rate.
    if (writer == nullptr && pending->file().close().failed())
        return fail ("writing " + job.output.getFullPathName() +
                     " failed: " + pending->file().close().getErrorMessage());
    if (writer == nullptr)
        return fail (format->getFormatName() + " cannot hold " + job.samples.describe() + " audio at " +
                     juce::String (sampleRate) + " Hz");

    const auto writeFailed = [&]
    {
        writer.reset();
        return fail ("writing " + job.output.getFullPathName() +
                     " failed: " + pending->file().close().getErrorMessage());
    };

    SampleWriter samples (*writer, job.samples, channels, blockSize);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    // Input positions run to length + latency: the tail beyond the input is
    // silence that flushes the delayed output, whose first `latency` samples
    // are dropped.
    const auto length = job.input.length;
    // With length 1000, latency 100 and blocks of 512, total is 1100: the blocks keep 412 (512
    // less the 100 skipped), 512 and 76 samples, 1000 in all.
    const juce::int64 total = length + latency;
    juce::int64 written = 0;

    for (juce::int64 position = 0; position < total; position += blockSize)
    {
        if (Interruption::requested())
        {
            result.status = RenderResult::Status::interrupted;
            return result;
        }

        const int n = (int) std::min<juce::int64> (blockSize, total - position);
        // The last block may be shorter; the final `true` reuses the memory allocated above.
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        const auto available = std::max<juce::int64> (0, std::min<juce::int64> (n, length - position));
        if (available > 0)
        {
            if (! reader->read (&buffer, 0, (int) available, position, true, true))
                return fail ("reading " + job.input.file.getFullPathName() +
                             " failed (it was cut short or changed while it rendered)");
            // Measured before processBlock(), which overwrites the buffer.
            result.in.add (buffer, 0, (int) available);
        }

        plugin.processBlock (buffer, midi);

        // A latency longer than a block spans several: 700 with blocks of 512 skips 512, then 188.
        const auto skip = (int) juce::jlimit<juce::int64> (0, n, latency - position);
        const auto keep = (int) std::min<juce::int64> (n - skip, length - written);
        if (keep > 0)
        {
            result.out.add (buffer, skip, keep);
            if (! samples.write (buffer, skip, keep))
                return writeFailed();
            written += keep;
        }

        // Capped at the input's length, so the latency tail does not push progress past the end.
        framesDone = std::min (position + n, length);
    }

    // A file cut short or rewritten while it rendered gave silence or other
    // samples for some of its frames: nothing is published.
    if (const auto changed = job.input.changedSinceOpened(); changed.isNotEmpty())
    {
        writer.reset();
        return fail (changed);
    }

    // Deleting the writer completes the file (the header's sizes; FLAC's
    // stream info); the pending file checks those writes too when it is
    // finished.
    writer.reset();
    const auto finished = pending->finish();
    if (finished.failed())
        return fail ("writing " + job.output.getFullPathName() + " failed: " + finished.getErrorMessage());

    result.clipped = samples.clipped();
    result.status = RenderResult::Status::rendered;
    // Set only here, after finish() succeeded, so a result with an output holds a complete file.
    result.output = std::move (pending);
    return result;
}
