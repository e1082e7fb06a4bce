#pragma once

#include "common/RunProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// A program's arguments as exec takes them: the strings and the
// null-terminated list of pointers into them, kept together (not copyable:
// the pointers point into this object's strings).
class ExecArguments
{
public:
    explicit ExecArguments (const juce::StringArray& args)
    {
        for (const auto& a : args)
            strings.push_back (a.toStdString());
        for (auto& s : strings)
            pointers.push_back (s.data());
        pointers.push_back (nullptr);
    }

    ExecArguments (const ExecArguments&) = delete;
    ExecArguments& operator= (const ExecArguments&) = delete;

    char* const* data() const { return pointers.data(); }

private:
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};

// A program started with fork and exec rather than juce::ChildProcess, so
// that a test can send it signals and limit the size of the files it writes
// (RLIMIT_FSIZE with SIGXFSZ ignored: a write past the limit fails with EFBIG,
// as on a full disk, without mounting anything).
class SpawnedProcess
{
public:
    explicit SpawnedProcess (const juce::StringArray& args, juce::int64 fileSizeLimit = -1)
    {
        ExecArguments argv (args);

        int fds[2];
        if (::pipe (fds) != 0)
            return;

        pid = ::fork();
        if (pid == 0)
        {
            // Only async-signal-safe calls between fork and exec.
            ::dup2 (fds[1], STDOUT_FILENO);
            ::dup2 (fds[1], STDERR_FILENO);
            ::close (fds[0]);
            ::close (fds[1]);
            if (fileSizeLimit >= 0)
            {
                ::signal (SIGXFSZ, SIG_IGN);
                const rlimit limit{ (rlim_t) fileSizeLimit, (rlim_t) fileSizeLimit };
                ::setrlimit (RLIMIT_FSIZE, &limit);
            }
            ::execv (argv.data()[0], argv.data());
            ::_exit (127);
        }

        ::close (fds[1]);
        output = fds[0];
    }

    ~SpawnedProcess()
    {
        if (pid > 0 && ! reaped)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
        if (output >= 0)
            ::close (output);
    }

    bool started() const { return pid > 0; }
    pid_t id() const { return pid; }
    void signal (int number) const { ::kill (pid, number); }

    // The process's peak resident memory in kB, once finish() saw it exit.
    long peakMemory() const { return peakMemoryKb; }

    // Reads the output to its end and waits for the exit; a process still
    // running after timeoutMs is killed and reported with exit code -1.
    ProcessResult finish (int timeoutMs)
    {
        ProcessResult result;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        std::string text;
        char buffer[4096];
        for (;;)
        {
            const int left = (int) (deadline - juce::Time::getMillisecondCounter());
            if (left <= 0)
                break;
            pollfd p{ output, POLLIN, 0 };
            if (::poll (&p, 1, left) <= 0)
                continue;
            const auto n = ::read (output, buffer, sizeof (buffer));
            if (n <= 0)
                break;
            text.append (buffer, (size_t) n);
        }
        result.output = juce::String::fromUTF8 (text.data(), (int) text.size());

        int status = 0;
        if (juce::Time::getMillisecondCounter() >= deadline)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
            reaped = true;
            return result;
        }
        rusage usage{};
        ::wait4 (pid, &status, 0, &usage);
        reaped = true;
        peakMemoryKb = usage.ru_maxrss;
        result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        return result;
    }

private:
    pid_t pid = -1;
    int output = -1;
    bool reaped = false;
    long peakMemoryKb = 0;
};
