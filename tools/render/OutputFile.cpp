/*
 * Wraps one file descriptor and remembers the first error. write(), setPosition() and close()
 * report to fail(), which sets status; from then on write() and setPosition() refuse at once, and
 * close() returns that error. An audio writer gets at the file through a BorrowedStream, which
 * refers back to the OutputFile and must not outlive it.
 */
#include "OutputFile.h"

#include "NativePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

#if JUCE_WINDOWS
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace
{
class BorrowedStream final : public juce::OutputStream
{
public:
    explicit BorrowedStream (OutputFile& f)
        : file (f)
    {
    }

    // Nothing is buffered here, and the wait for the disk is left to close().
    void flush() override {}
    bool setPosition (juce::int64 newPosition) override { return file.setPosition (newPosition); }
    juce::int64 getPosition() override { return file.getPosition(); }
    bool write (const void* data, size_t bytes) override { return file.write (data, bytes); }

private:
    OutputFile& file;
};
} // namespace

OutputFile::OutputFile (const juce::File& file)
{
#if JUCE_WINDOWS
    handle = ::_wopen (file.getFullPathName().toWideCharPointer(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                       _S_IREAD | _S_IWRITE);
#else
    // O_EXCL makes the call fail if the name exists, even as a dangling link. O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    handle = ::open (NativePath::of (file).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
    if (handle < 0)
        fail (errno, "cannot create the file");
}

OutputFile::~OutputFile()
{
    // The result is lost here, so a caller that needs it must call close() first.
    if (handle >= 0)
        close();
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    return std::make_unique<BorrowedStream> (*this);
}

void OutputFile::fail (int error, const char* what)
{
    if (status.wasOk())
        status = juce::Result::fail (juce::String (what) + ": " + juce::String (std::strerror (error)));
}

bool OutputFile::write (const void* data, size_t bytes)
{
    if (handle < 0 || status.failed())
        return false;

    const auto* next = static_cast<const char*> (data);
    while (bytes > 0)
    {
#if JUCE_WINDOWS
        // _write takes an unsigned int count and returns an int, hence at most 1 GiB per pass.
        const auto done = (long long) ::_write (handle, next, (unsigned int) std::min<size_t> (bytes, 1u << 30));
#else
        const auto done = (long long) ::write (handle, next, bytes);
#endif
        if (done < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so it is reported as a full disk.
        if (done <= 0)
        {
            fail (done == 0 ? ENOSPC : errno, "writing failed");
            return false;
        }
        // A call may take less than it was given: if 600 of 1000 bytes go out, the next pass
        // offers the other 400.
        next += done;
        bytes -= (size_t) done;
        position += done;
    }
    startWriteBack();
    return true;
}

// After a seek back to the header the difference below is negative, so rewriting it starts
// nothing.
void OutputFile::startWriteBack()
{
#if JUCE_LINUX
    // The disk starts on what is written while the rest renders, so that the
    // flush when the file is closed waits for little more than the last part.
    if (position - writeBackFrom < writeBackEvery)
        return;
    ::sync_file_range (handle, (off_t) writeBackFrom, (off_t) (position - writeBackFrom), SYNC_FILE_RANGE_WRITE);
    writeBackFrom = position;
#endif
}

bool OutputFile::setPosition (juce::int64 newPosition)
{
    if (handle < 0 || status.failed())
        return false;
#if JUCE_WINDOWS
    const auto at = (juce::int64)::_lseeki64 (handle, newPosition, SEEK_SET);
#else
    const auto at = (juce::int64)::lseek (handle, (off_t) newPosition, SEEK_SET);
#endif
    if (at != newPosition)
    {
        fail (errno, "seeking failed");
        return false;
    }
    position = newPosition;
    return true;
}

juce::Result OutputFile::close()
{
    if (handle < 0)
        return status;

#if JUCE_WINDOWS
    if (::_commit (handle) != 0)
        fail (errno, "flushing to disk failed");
    if (::_close (handle) != 0)
        fail (errno, "closing failed");
#else
    if (::fsync (handle) != 0)
        fail (errno, "flushing to disk failed");
    if (::close (handle) != 0)
        fail (errno, "closing failed");
#endif
    // Cleared even when closing failed, so that the destructor does not close the same number
    // again. Further calls just return status.
    handle = -1;
    return status;
}
