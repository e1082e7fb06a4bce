/*
 * Draws a single status line on stderr by returning to column one and overwriting it. Whether a
 * line is on screen, and how wide it was, is remembered between calls: other output first wipes
 * that line, and the next update draws it afresh. Times come from a 32-bit millisecond counter,
 * whose unsigned differences stay right when it wraps.
 */
#include "Progress.h"

#include "Interruption.h"
#include "NativePath.h"
#include "TerminalWidth.h"

#include <cstdio>
#include <iostream>

#if JUCE_WINDOWS
#include <io.h>
#else
#include <unistd.h>
#endif

Progress::Progress (bool enabled, double totalAudioSeconds, int numFiles)
    : show (enabled)
    , total (totalAudioSeconds)
    , files (numFiles)
    , started (juce::Time::getMillisecondCounter())
{
}

juce::String Progress::clock (double seconds)
{
    const int minutes = (int) (seconds / 60.0);
    // Seconds are padded to four characters: 65.5 gives 1 minute and "5.5", shown as 1:05.5.
    return juce::String (minutes) + ":" + juce::String (seconds - minutes * 60.0, 1).paddedLeft ('0', 4);
}

void Progress::update (double done, int filesDone)
{
    const auto nowMs = juce::Time::getMillisecondCounter();
    const double wall = (nowMs - started) / 1000.0;
    // The one-second wait also keeps the division by `wall` below away from zero. The 100 ms limit
    // applies only while a line is on screen, so after printAbove the next update may redraw at
    // once.
    if (! show || wall < 1.0 || (drawn && nowMs - lastDrawn < 100))
        return;
    lastDrawn = nowMs;
    // With no audio to render the line shows 100% instead of dividing by zero.
    const double fraction = total > 0.0 ? std::min (1.0, done / total) : 1.0;

    // The line fits the terminal, one column spare (writing the last column
    // wraps some terminals): the bar shrinks first, then goes; the text is
    // cut last.
    columns = std::max (1, TerminalWidth::ofStderr() - 1);
    const auto text =
        juce::String (juce::roundToInt (fraction * 100.0)).paddedLeft (' ', 3) + "%  " +
        (files > 1 ? juce::String (filesDone) + "/" + juce::String (files) + " files  " : juce::String()) +
        clock (done) + " / " + clock (total) + "  " + juce::String (done / wall, 1) + "x real time";
    // The 3 covers both brackets and the space. With 79 columns, 50 characters of text leave a bar
    // of 26, while 67 leave 9, too few, so the bar is dropped.
    const int barWidth = std::min (30, columns - text.length() - 3);
    juce::String line;
    if (barWidth >= 10)
    {
        const int filled = (int) (fraction * barWidth);
        line << "[" << juce::String::repeatedString ("#", filled)
             << juce::String::repeatedString ("-", barWidth - filled) << "] ";
    }
    // Padding to the full width overwrites what a longer previous line left behind.
    line = (line + text).substring (0, columns).paddedRight (' ', columns);
    std::cerr << "\r" << line << std::flush;
    drawn = true;
    Interruption::checkOutputStreams();
}

void Progress::clear()
{
    if (drawn)
        std::cerr << "\r" << std::string ((size_t) columns, ' ') << "\r" << std::flush;
    drawn = false;
}

void Progress::printAbove (const juce::String& line, bool toStdout)
{
    // Wiped first, or the end of the status line would stay visible behind a shorter message.
    clear();
    (toStdout ? std::cout : std::cerr) << NativePath::readable (line) << "\n" << std::flush;
    Interruption::checkOutputStreams();
}

void Progress::finish()
{
    if (drawn)
        std::cerr << "\n";
    drawn = false;
}

bool Progress::stderrIsTerminal()
{
#if JUCE_WINDOWS
    return _isatty (_fileno (stderr)) != 0;
#else
    return isatty (STDERR_FILENO) != 0;
#endif
}
