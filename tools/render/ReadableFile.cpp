/*
 * Opens regular files for reading and wraps the system handle in a JUCE stream. The kind is tested
 * twice, by name before the open and on the open handle after it, and the length is taken from
 * that same handle, so that test and size describe the file actually read. Until the stream exists
 * a failing path closes the handle itself; from then on the stream's destructor does.
 */
#include "ReadableFile.h"

#include "FileKind.h"
#include "NativePath.h"

#include <cerrno>
#include <cstring>

#if JUCE_WINDOWS
#include "WindowsApi.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ReadableFile
{
namespace
{
#if JUCE_WINDOWS
using Handle = HANDLE;
#else
using Handle = int;
#endif

// An input stream on an open file; the stream closes it.
class HandleStream final : public juce::InputStream
{
public:
    // Takes ownership of an open handle positioned at the start, which `position` = 0 relies on.
    // The size is fixed here: growth of the file later does not change the reported length.
    HandleStream (Handle h, juce::int64 size)
        : handle (h)
        , length (size)
    {
    }

    ~HandleStream() override
    {
#if JUCE_WINDOWS
        CloseHandle (handle);
#else
        ::close (handle);
#endif
    }

    juce::int64 getTotalLength() override
    {
        return length;
    }
    bool isExhausted() override
    {
        return position >= length;
    }
    juce::int64 getPosition() override
    {
        return position;
    }

    bool setPosition (juce::int64 newPosition) override
    {
#if JUCE_WINDOWS
        LARGE_INTEGER to{};
        to.QuadPart = newPosition;
        if (SetFilePointerEx (handle, to, nullptr, FILE_BEGIN) == 0)
            return false;
#else
        // lseek returns the offset it reached, so anything other than the requested one, including
        // -1, counts as failure.
        if (::lseek (handle, (off_t) newPosition, SEEK_SET) != (off_t) newPosition)
            return false;
#endif
        // Updated only after the seek worked, so it stays in step with the handle's own offset.
        position = newPosition;
        return true;
    }

    int read (void* destination, int bytes) override
    {
        auto* next = static_cast<char*> (destination);
        int done = 0;
        // One system call may deliver less than asked. For 4096 bytes a first call may give 1000,
        // and the next then asks for 3096 at next + 1000.
        while (done < bytes)
        {
#if JUCE_WINDOWS
            DWORD got = 0;
            if (ReadFile (handle, next + done, (DWORD) (bytes - done), &got, nullptr) == 0)
                break;
            const auto n = (long long) got;
#else
            // A signal that interrupts the call before any data arrives gives EINTR; the same
            // request is then repeated and `done` is unchanged.
            const auto n = (long long) ::read (handle, next + done, (size_t) (bytes - done));
            if (n < 0 && errno == EINTR)
                continue;
#endif
            // Zero is the end of the file and a negative value an error. Both end the loop with a
            // short count, so a caller has to compare the count with what it asked for.
            if (n <= 0)
                break;
            done += (int) n;
        }
        position += done;
        return done;
    }

private:
    Handle handle;
    juce::int64 length, position = 0;
};

Opened refused (const juce::String& why)
{
    return { nullptr, why };
}
} // namespace

Opened open (const juce::File& file)
{
    // Refused by name first: opening a FIFO or a device can wait, or act.
    const auto kind = FileKind::of (file);
    if (kind == FileKind::Kind::missing)
        return refused ("does not exist");
    if (kind != FileKind::Kind::regular)
        return refused ("is " + FileKind::describe (kind) + ", not a regular file");

#if JUCE_WINDOWS
    // Sharing for reading and writing lets the open succeed while another program has the file
    // open for writing.
    const auto handle =
        CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return refused ("cannot be read (Windows error " + juce::String ((int) GetLastError()) + ")");
    LARGE_INTEGER size{};
    if (GetFileType (handle) != FILE_TYPE_DISK || GetFileSizeEx (handle, &size) == 0)
    {
        // No stream owns the handle yet, so it is closed here.
        CloseHandle (handle);
        return refused ("is not a regular file");
    }
    return { std::make_unique<HandleStream> (handle, (juce::int64) size.QuadPart), {} };
#else
    // Without waiting, in case a FIFO took the name since; checked once open.
    const int fd = ::open (NativePath::of (file).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refused ("cannot be read (" + juce::String (std::strerror (errno)) + ")");
    struct stat info
    {
    };
    // Asks about the descriptor, not the name, so a name that now points elsewhere makes no
    // difference.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return refused ("is not a regular file");
    }
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    // The descriptor is back in blocking mode by now, and the stream owns it from here.
    return { std::make_unique<HandleStream> (fd, (juce::int64) info.st_size), {} };
#endif
}
} // namespace ReadableFile
