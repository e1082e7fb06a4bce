#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// A private X server for tests that open windows, so tests running side by
// side never share one and windows never appear on a developer's desktop.
// DISPLAY is set for the processes the test starts.
//
// The display number is taken from a high range, never :0: JUCE connects to
// ":0.0" when DISPLAY is unset, so a test server there would be picked up by
// unrelated programs of other tests and taken away from them when it stops.
class XvfbServer
{
public:
    XvfbServer()
    {
        const int first = 300 + (int) (getpid() % 400);
        for (int attempt = 0; attempt < 20 && display.empty(); ++attempt)
            start (first + attempt * 7);
    }

    ~XvfbServer() { stop(); }

    XvfbServer (const XvfbServer&) = delete;
    XvfbServer& operator= (const XvfbServer&) = delete;

    bool running() const { return ! display.empty(); }
    const std::string& name() const { return display; }

private:
    void start (int number)
    {
        const auto name = ":" + std::to_string (number);
        const auto socket = "/tmp/.X11-unix/X" + std::to_string (number);
        struct stat info
        {
        };
        if (stat (socket.c_str(), &info) == 0)
            return; // taken

        pid = fork();
        if (pid == 0)
        {
            execlp ("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "2000x1600x24", "-nolisten", "tcp", "-noreset",
                    (char*) nullptr);
            _exit (127);
        }
        if (pid < 0)
            return;

        // Ready once its socket exists; gone at once if the number was taken.
        for (int i = 0; i < 200; ++i)
        {
            int status = 0;
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return;
            }
            if (stat (socket.c_str(), &info) == 0)
            {
                display = name;
                setenv ("DISPLAY", display.c_str(), 1);
                return;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (25));
        }
        stop();
    }

    void stop()
    {
        if (pid <= 0)
            return;
        kill (pid, SIGTERM);
        int status = 0;
        while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        pid = -1;
    }

    pid_t pid = -1;
    std::string display;
};
