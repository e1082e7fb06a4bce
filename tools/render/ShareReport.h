#pragma once

#include "RunDisplay.h"

#include <optional>
#include <string>

// What a process rendering a share of a batch tells the process that split
// it, one line each on its standard output: a kind letter, a space, the text
// with backslash, newline and carriage return escaped.
namespace ShareReport
{
enum class Kind : char
{
    progress = 'P', // "SECONDS FILES": audio seconds rendered so far, files finished
    output = 'O',   // a line for standard output
    error = 'E',    // a line for standard error
    rendered = 'R', // "OUTPUT": the file rendered into OUTPUT was published
    failed = 'F',   // "OUTPUT": that file failed (its message came as an error line)
};

struct Line
{
    Kind kind;
    juce::String text;
};

std::string encode (Kind kind, const juce::String& text);

// Nothing for a line that is not a report.
std::optional<Line> decode (const std::string& line);

// The display of a run that renders a share: every line goes to the
// splitting process on standard output, progress at most ten times a second.
class Writer final : public RunDisplay
{
public:
    void update (double doneAudioSeconds, int filesDone) override;
    void printAbove (const juce::String& line, bool toStdout) override;
    void fileFinished (bool rendered, const juce::File& output) override;
    void finish() override {}

private:
    void send (Kind kind, const juce::String& text);

    juce::uint32 lastProgress = 0;
    int lastFiles = -1;
};
} // namespace ShareReport
