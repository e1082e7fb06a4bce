/*
 * Starts a child whose standard input is an already filled anonymous file and whose standard
 * output is a pipe, then drains that pipe and reaps the child. The owner polls outputHandle(),
 * calls readLines() until it returns false, then wait(). `ended` records that the child was
 * reaped, so no later call signals or waits on a pid the system may have reused. On Windows only
 * an empty endWithParent() is compiled.
 */
#include "ShareProcess.h"

#include "NativePath.h"

#if ! JUCE_WINDOWS
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#if JUCE_LINUX
#include <sys/mman.h>
#include <sys/prctl.h>
#endif

extern char** environ;

namespace
{
// An anonymous file holding `bytes`, read from its start; -1 on failure.
int anonymousFileOf (const std::string& bytes)
{
#if JUCE_LINUX
    const int fd = ::memfd_create ("halvern-render-share-inputs", MFD_CLOEXEC);
#else
    FILE* f = ::tmpfile();
    // tmpfile() removes its file on closing, but the data lasts as long as this duplicate
    // descriptor is open.
    const int fd = f == nullptr ? -1 : ::dup (::fileno (f));
    if (f != nullptr)
        ::fclose (f);
    // A descriptor from dup() starts without close-on-exec, so it is set here.
    if (fd >= 0)
        ::fcntl (fd, F_SETFD, FD_CLOEXEC);
#endif
    if (fd < 0)
        return -1;
    // write() may take fewer bytes than offered, so each pass continues from `done`. An empty
    // string skips the loop and gives an empty file.
    for (size_t done = 0; done < bytes.size();)
    {
        const auto n = ::write (fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ::close (fd);
            return -1;
        }
        done += (size_t) n;
    }
    // The child's copy shares this file offset; without the rewind it would start at the end and
    // read nothing.
    if (::lseek (fd, 0, SEEK_SET) != 0)
    {
        ::close (fd);
        return -1;
    }
    return fd;
}
} // namespace

std::unique_ptr<ShareProcess> ShareProcess::start (const juce::File& program, const juce::StringArray& arguments,
                                                   const std::string& standardInput, juce::String& error)
{
    const int input = anonymousFileOf (standardInput);
    if (input < 0)
    {
        error = "cannot hand the inputs to a process: " + juce::String (std::strerror (errno));
        return nullptr;
    }
    int pipeEnds[2];
    if (::pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        error = "cannot make a pipe: " + juce::String (std::strerror (errno));
        ::close (input);
        return nullptr;
    }

    // Names as bytes, as this process was given them.
    std::vector<std::string> strings{ NativePath::of (program) };
    for (const auto& a : arguments)
        strings.push_back (NativePath::bytesOf (a));
    // These pointers lead into `strings`, so they are taken only after its last push_back, which
    // could have moved the text.
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    // Only the write end becomes the child's standard output; every other
    // pipe of this process closes on exec, so each output ends with its
    // process.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // dup2 leaves close-on-exec off on its copies, so descriptors 0 and 1 survive the exec while
    // the originals close.
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, input, STDIN_FILENO);
    pid_t pid = -1;
    const int failed = ::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeEnds[1]);
    ::close (input);
    // posix_spawn returns its error number instead of setting errno. The write end is already
    // closed here by now; kept open, it would stop the pipe from ever reporting its end.
    if (failed != 0)
    {
        ::close (pipeEnds[0]);
        error = "cannot start " + program.getFullPathName() + ": " + juce::String (std::strerror (failed));
        return nullptr;
    }
    ::fcntl (pipeEnds[0], F_SETFL, ::fcntl (pipeEnds[0], F_GETFL) | O_NONBLOCK);
    return std::make_unique<ShareProcess> ((int) pid, pipeEnds[0]);
}

ShareProcess::ShareProcess (int p, int o)
    : pid (p)
    , output (o)
{
}

ShareProcess::~ShareProcess()
{
    if (! ended)
    {
        // Asked first, so that the wait lasts only until the child has stopped, not until its
        // share is rendered.
        requestStop();
        int code = 0;
        wait (code);
    }
    if (output >= 0)
        ::close (output);
}

bool ShareProcess::readLines (std::vector<std::string>& lines)
{
    char buffer[8192];
    for (;;)
    {
        const auto n = ::read (output, buffer, sizeof (buffer));
        if (n < 0 && errno == EINTR)
            continue;
        // An empty but open pipe gives EAGAIN, which means more may come; another error counts as
        // the end of the output.
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (n == 0)
            return false;
        partial.append (buffer, (size_t) n);
        size_t start = 0;
        // With "ab\ncd" in `partial`, "ab" is handed out and "cd" stays for the next read to
        // complete.
        for (auto end = partial.find ('\n'); end != std::string::npos; end = partial.find ('\n', start))
        {
            lines.push_back (partial.substr (start, end - start));
            start = end + 1;
        }
        partial.erase (0, start);
    }
}

void ShareProcess::requestStop()
{
    if (! ended)
        ::kill ((pid_t) pid, SIGTERM);
}

juce::String ShareProcess::wait (int& exitCode)
{
    // A second call skips the loop and answers from the stored status. If waitpid cannot give one,
    // -1 marks the child as lost.
    while (! ended)
    {
        if (::waitpid ((pid_t) pid, &status, 0) == (pid_t) pid)
            ended = true;
        else if (errno != EINTR)
        {
            ended = true;
            status = -1;
        }
    }
    exitCode = status != -1 && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    if (status == -1)
        return "lost";
    if (WIFEXITED (status))
        return {};
    if (WIFSIGNALED (status))
        return "killed by signal " + juce::String (WTERMSIG (status));
    return "lost";
}

void endWithParent()
{
#if JUCE_LINUX
    ::prctl (PR_SET_PDEATHSIG, SIGTERM);
#endif
}
#else
void endWithParent() {}
#endif
