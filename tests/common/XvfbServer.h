#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A private X server for tests that open windows: Xvfb picks a free display
// number itself (-displayfd), so tests running side by side never share one,
// and windows never appear on a developer's desktop. DISPLAY is set for the
// processes the test starts.
class XvfbServer
{
public:
    XvfbServer ()
    {
        int fds[2];
        if (pipe (fds) != 0)
            return;

        pid = fork ();
        if (pid == 0)
        {
            close (fds[0]);
            const auto fd = std::to_string (fds[1]);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str (), "-screen", "0", "2000x1600x24", "-nolisten", "tcp",
                    "-noreset", (char*) nullptr);
            _exit (127);
        }
        close (fds[1]);

        std::string number;
        char c = 0;
        while (pid > 0 && read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close (fds[0]);

        if (! number.empty ())
        {
            display = ":" + number;
            setenv ("DISPLAY", display.c_str (), 1);
        }
    }

    ~XvfbServer ()
    {
        if (pid <= 0)
            return;
        kill (pid, SIGTERM);
        int status = 0;
        while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }

    XvfbServer (const XvfbServer&) = delete;
    XvfbServer& operator= (const XvfbServer&) = delete;

    bool running () const { return ! display.empty (); }
    const std::string& name () const { return display; }

private:
    pid_t pid = -1;
    std::string display;
};
