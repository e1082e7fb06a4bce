#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A new file written without a buffer of its own, where every write, seek,
// the final flush to disk and the close are checked: a full disk or a size
// limit anywhere, even in the header an audio writer rewrites when it is
// closed, is reported by close() and never passes for success.
class OutputFile
{
public:
    // Creates the file; it must not exist yet.
    explicit OutputFile (const juce::File& file);
    ~OutputFile();

    OutputFile (const OutputFile&) = delete;
    OutputFile& operator= (const OutputFile&) = delete;

    bool openedOk() const { return handle >= 0; }

    // A stream onto this file for a writer that wants to own its stream; the
    // file stays open, and checked, after the writer deletes the stream.
    std::unique_ptr<juce::OutputStream> createStream();

    bool write (const void* data, size_t bytes);
    bool setPosition (juce::int64 newPosition);
    juce::int64 getPosition() const { return position; }

    // Flushes to disk and closes; the first failure since the file was
    // created, if any.
    juce::Result close();

private:
    // Keeps the first failure; `error` is the errno value taken right after it.
    void fail (int error, const char* what);
    void startWriteBack();

    static constexpr juce::int64 writeBackEvery = 1 << 20;
    juce::int64 writeBackFrom = 0;

    int handle = -1;
    juce::int64 position = 0;
    juce::Result status = juce::Result::ok();
};
