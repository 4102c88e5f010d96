#pragma once

// A process that shows an editor without a display (a test, the headless host) makes JUCE's desktop,
// and with no settings manager to ask, JUCE forks a desktop-settings tool for the theme from
// whatever thread asks, while other threads run. Under a sanitizer such a child can hang between
// its fork and its exec, and it is nobody's: it would outlive the process and spin on. As the
// process ends, the children still running its own image, forks that never reached their exec,
// are ended and reaped. Children that run another program (the private display, its settings
// manager) are left to their own arrangements.
//
// Threading: call once the process's own work is done (its last line, or a guard's destructor).

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qv::host
{
namespace strayforks
{
inline std::string imageOf (const std::string& process)
{
    char path[4096];
    const auto n = readlink (("/proc/" + process + "/exe").c_str(), path, sizeof (path) - 1);
    return n > 0 ? std::string (path, (size_t) n) : std::string();
}

/** The parent's id from /proc/<process>/stat, read after the command's closing bracket (the
    command itself may hold spaces and brackets); -1 when it cannot be read. */
inline pid_t parentOf (const std::string& process)
{
    FILE* f = std::fopen (("/proc/" + process + "/stat").c_str(), "r");
    if (f == nullptr)
        return -1;
    char line[1024] = {};
    const auto got = std::fread (line, 1, sizeof (line) - 1, f);
    std::fclose (f);
    line[got] = 0;
    const char* close = std::strrchr (line, ')');
    char state = 0;
    int parent = -1;
    if (close == nullptr || std::sscanf (close + 1, " %c %d", &state, &parent) != 2)
        return -1;
    return (pid_t) parent;
}
} // namespace strayforks

/** Ends and reaps every child of this process still running this program's own image; returns
    their ids. */
inline std::vector<pid_t> endStrayForks()
{
    std::vector<pid_t> ended;
    const auto self = strayforks::imageOf ("self");
    if (self.empty())
        return ended;
    DIR* proc = opendir ("/proc");
    if (proc == nullptr)
        return ended;
    const pid_t me = getpid();
    while (const dirent* entry = readdir (proc))
    {
        const std::string name (entry->d_name);
        if (name.empty() || name.find_first_not_of ("0123456789") != std::string::npos)
            continue;
        if (strayforks::parentOf (name) != me || strayforks::imageOf (name) != self)
            continue;
        const auto child = (pid_t) std::stol (name);
        if (kill (child, SIGKILL) == 0)
        {
            waitpid (child, nullptr, 0);
            ended.push_back (child);
        }
    }
    closedir (proc);
    return ended;
}

/** endStrayForks when it goes out of scope: declared before the JUCE initialiser, it runs after
    JUCE has shut down. */
struct StrayForkGuard
{
    StrayForkGuard() = default;
    ~StrayForkGuard() { endStrayForks(); }
    StrayForkGuard (const StrayForkGuard&) = delete;
    StrayForkGuard& operator= (const StrayForkGuard&) = delete;
};
} // namespace qv::host
