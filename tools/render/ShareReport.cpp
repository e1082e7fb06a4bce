/*
 * Turns each report of a render share into one line of text and back, so that names and messages
 * holding line breaks survive a pipe read line by line. Writer's display calls end in send, which
 * encodes and flushes at once; decode undoes encode on the reading side, after the newline has
 * been taken off.
 */
#include "ShareReport.h"

#include "Interruption.h"
#include "NativePath.h"

#include <iostream>

namespace ShareReport
{
std::string encode (Kind kind, const juce::String& text)
{
    std::string line{ (char) kind, ' ' };
    for (const char c : NativePath::bytesOf (text))
    {
        // The backslash is escaped as well: a name with a backslash followed by the letter n would
        // otherwise be decoded as a newline.
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    line += '\n';
    return line;
}

std::optional<Line> decode (const std::string& line)
{
    if (line.size() < 2 || line[1] != ' ')
        return std::nullopt;
    const auto kind = (Kind) line[0];
    if (kind != Kind::progress && kind != Kind::output && kind != Kind::error && kind != Kind::rendered &&
        kind != Kind::failed)
        return std::nullopt;

    std::string text;
    for (size_t i = 2; i < line.size(); ++i)
    {
        // A backslash that ends the line has nothing after it to unescape, so it is kept as it
        // stands.
        if (line[i] != '\\' || i + 1 == line.size())
        {
            text += line[i];
            continue;
        }
        const char next = line[++i];
        text += next == 'n' ? '\n' : (next == 'r' ? '\r' : next);
    }
    return Line{ kind, NativePath::fromBytes (text.c_str()) };
}

void Writer::send (Kind kind, const juce::String& text)
{
    std::cout << encode (kind, text) << std::flush;
    Interruption::checkOutputStreams(); // the splitting process has gone: stop
}

void Writer::update (double doneAudioSeconds, int filesDone)
{
    const auto now = juce::Time::getMillisecondCounter();
    // A change in the number of files is sent at once, whatever the time. lastFiles starts at -1,
    // so a first call with 0 files passes too; the unsigned subtraction stays right when the
    // counter wraps.
    if (filesDone == lastFiles && now - lastProgress < 100)
        return;
    lastProgress = now;
    lastFiles = filesDone;
    send (Kind::progress, juce::String (doneAudioSeconds, 3) + " " + juce::String (filesDone));
}

void Writer::printAbove (const juce::String& line, bool toStdout)
{
    send (toStdout ? Kind::output : Kind::error, line);
}

void Writer::fileFinished (bool rendered, const juce::File& output)
{
    send (rendered ? Kind::rendered : Kind::failed, output.getFullPathName());
}
} // namespace ShareReport
