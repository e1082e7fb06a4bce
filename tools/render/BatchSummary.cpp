/*
 * Words the closing line of a batch and derives the exit code from its counts, with an
 * interruption outranking failures, and failures outranking refusals.
 */
#include "BatchSummary.h"

#include "Interruption.h"

#include <iostream>

juce::String describeSpeed (double audioSeconds, double wallSeconds)
{
    // 60 s of audio in 1.5 s gives "1.50 s, 40.0x real time"; a wall time of zero gives 0.0x
    // instead of a division by zero.
    return juce::String (wallSeconds, 2) + " s, " +
           juce::String (wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0, 1) + "x real time";
}

int finishBatch (const RenderOptions& options, const BatchSummary& s, bool print)
{
    if (print && ! options.quiet)
        std::cout << "Rendered " << s.rendered << " of " << s.files << " files into "
                  << options.outDir.getFullPathName() << " (" << describeSpeed (s.secondsRendered, s.wallSeconds)
                  << ", " << s.atOnce << " at once)"
                  << (s.refused == 0 ? juce::String() : ", " + juce::String (s.refused) + " refused")
                  << (s.failed == 0 ? juce::String() : ", " + juce::String (s.failed) + " failed") << std::endl;
    // Comes after the summary is printed and before the interruption is tested.
    Interruption::checkOutputStreams();
    if (Interruption::requested())
    {
        std::cerr << "halvern-render: " << Interruption::reason() << "\n";
        return Interruption::exitCode();
    }

    if (s.failed > 0)
        return 1;
    return s.refused == 0 ? 0 : 2;
}
