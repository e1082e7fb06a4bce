/*
 * Turns a report into one line of text and back, and gives a share's run a display that sends its
 * events this way. Writer's reporting methods all go through send(), which encodes, flushes and
 * then checks the output streams. decode() expects the line without its newline, as
 * ShareProcess::readLines delivers it.
 */
#include "ShareReport.h"

#include "Interruption.h"
#include "NativePath.h"

#include <cctype>
#include <iostream>
#include <string>

namespace ShareReport
{
// A name's bytes that are not UTF-8 text (or are control bytes) as \xNN, a
// message's own line breaks as \n and \r, a backslash as \\: one line,
// and each kind of character comes back as it was.
std::string encode (Kind kind, const juce::String& text)
{
    std::string line{ (char) kind, ' ' };
    for (const auto c : text)
    {
        // Padded to two digits because decode() reads exactly two: byte 7 is written as \x07.
        if (NativePath::isEscapedByte (c))
            line +=
                "\\x" +
                juce::String::toHexString ((int) (c - NativePath::escapedByte (0))).paddedLeft ('0', 2).toStdString();
        else if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += juce::String::charToString (c).toStdString();
    }
    line += '\n';
    return line;
}

std::optional<Line> decode (const std::string& line)
{
    // In "P 1.500 2" the kind is at 0, the space at 1 and the text from 2 on. A line with nothing
    // after the space is a report with empty text.
    if (line.size() < 2 || line[1] != ' ')
        return std::nullopt;
    const auto kind = (Kind) line[0];
    if (kind != Kind::progress && kind != Kind::output && kind != Kind::error && kind != Kind::rendered &&
        kind != Kind::failed)
        return std::nullopt;

    juce::String text;
    std::string utf8; // the text since the last escape
    // A character may span several UTF-8 bytes, so they are gathered and converted together.
    // Flushing before an escaped byte keeps the text in order.
    const auto flush = [&]
    {
        text += juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
        utf8.clear();
    };
    for (size_t i = 2; i < line.size(); ++i)
    {
        if (line[i] != '\\' || i + 1 == line.size())
        {
            utf8 += line[i];
            continue;
        }
        const char next = line[++i];
        // An x without two hex digits after it falls through and comes back as a plain x.
        if (next == 'x' && i + 2 < line.size() && std::isxdigit ((unsigned char) line[i + 1]) &&
            std::isxdigit ((unsigned char) line[i + 2]))
        {
            flush();
            const auto byte = (unsigned char) std::stoi (line.substr (i + 1, 2), nullptr, 16);
            text += juce::String::charToString (NativePath::escapedByte (byte));
            i += 2;
            continue;
        }
        utf8 += next == 'n' ? '\n' : (next == 'r' ? '\r' : next);
    }
    flush();
    return Line{ kind, text };
}

void Writer::send (Kind kind, const juce::String& text)
{
    std::cout << encode (kind, text) << std::flush;
    Interruption::checkOutputStreams(); // the splitting process has gone: stop
}

void Writer::update (double doneAudioSeconds, int filesDone)
{
    const auto now = juce::Time::getMillisecondCounter();
    // A changed file count is sent at once, an unchanged one after 100 ms at the earliest. The
    // unsigned difference stays right when the counter wraps, and `lastFiles` starts at -1 so that
    // a first call with 0 files is sent.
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
