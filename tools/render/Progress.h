#pragma once

#include "RunDisplay.h"

// One progress line on stderr for everything being rendered, redrawn in
// place and fitted to the terminal's width, shown only on a terminal and only
// after the first second.
class Progress final : public RunDisplay
{
public:
    Progress (bool enabled, double totalAudioSeconds, int numFiles);

    void update (double doneAudioSeconds, int filesDone) override;

    // Prints a line above the progress line (which is redrawn on the next
    // update).
    void printAbove (const juce::String& line, bool toStdout) override;

    void finish() override;

    static juce::String clock (double seconds);

    static bool stderrIsTerminal();

private:
    void clear();

    bool show, drawn = false;
    double total;
    int files;
    juce::uint32 started, lastDrawn = 0;
    int columns = 79; // of the line last drawn
};
