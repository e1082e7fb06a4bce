/*
 * Turns the counts of a finished render into readable lines, adding one only where there is
 * something to tell, so an uneventful render gives an empty list.
 */
#include "RenderWarnings.h"

juce::StringArray renderWarnings (const RenderJob& job, const RenderResult& result)
{
    juce::StringArray lines;
    // Float is suggested only for a .wav output below 32 bits: a clipped 16-bit WAV gets both
    // hints, a FLAC just the gain.
    if (result.clipped > 0)
        lines.add (juce::String (result.clipped) + " of " + juce::String (result.out.samples()) +
                   " output samples clipped: beyond what " + job.samples.describe() + " samples hold" +
                   (job.samples.bits == 32 || ! job.output.hasFileExtension ("wav")
                        ? juce::String (" (lower Output gain)")
                        : juce::String (" (lower Output gain, or --bits 32f)")));
    if (result.in.nonFinite > 0)
        lines.add (juce::String (result.in.nonFinite) + " of " + juce::String (result.in.samples()) +
                   " input samples are not finite (NaN or infinite); the levels leave them out");
    if (job.input.readToEnd)
        lines.add ("the input's sizes were left open (a streamed WAV): read to the end of the file, " +
                   juce::String (job.input.length) + " frames");
    return lines;
}
