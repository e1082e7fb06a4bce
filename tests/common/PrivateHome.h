#pragma once

// A home folder of the test program's own, made before anything reads HOME
// and removed at the end: no test depends on what the user has installed
// (~/.vst3, ~/.lv2, ~/.config/Halvern.settings) or writes into the real home.
// The programs a test starts inherit it. Linux only: on Windows the framework
// takes its folders from the system, not from HOME.

#if ! defined(_WIN32)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class PrivateHome
{
public:
    PrivateHome()
    {
        std::error_code error;
        auto pattern = (std::filesystem::temp_directory_path (error) / "halvern-test-home-XXXXXX").string();
        if (error || mkdtemp (pattern.data()) == nullptr)
        {
            std::perror ("could not make a private HOME for the tests (is the temporary folder writable?)");
            std::exit (1);
        }
        folder = pattern;
        setenv ("HOME", folder.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (folder / ".local/share").c_str(), 1);
        setenv ("XDG_CACHE_HOME", (folder / ".cache").c_str(), 1);
        setenv ("XDG_STATE_HOME", (folder / ".local/state").c_str(), 1);
    }

    ~PrivateHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    PrivateHome (const PrivateHome&) = delete;
    PrivateHome& operator= (const PrivateHome&) = delete;

private:
    std::filesystem::path folder;
};
#endif
