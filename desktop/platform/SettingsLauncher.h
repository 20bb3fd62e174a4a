#pragma once

// Starts helper programs (the camera's settings window) that run beside the
// game.
//
// Provides: finding a program on PATH and starting it with arguments without
// waiting for it; programs that end are reaped by a thread of the launcher's;
// those still running when the launcher is destroyed are sent SIGTERM, and
// SIGKILL if they have not ended within a second.
// Relies on: posix_spawn with glibc's posix_spawn_file_actions_addclosefrom_np
// (glibc 2.34 or later), waitpid, std::thread.
// Limits on Linux: a started program gets /dev/null for stdin, stdout and
// stderr, none of the game's other descriptors, and an empty signal mask;
// when those cannot be arranged it is not started. Only the launcher's own
// children are waited for.

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace camduel::platform::detail {

// The first file named `program` in the folders of `pathList` (':'-separated)
// that is a regular file this process may execute; empty when there is none.
// Empty and relative entries are skipped, so a program is never picked up from
// whatever the working directory happens to be. A null pathList stands for
// "/usr/local/bin:/usr/bin:/bin", as when PATH is not set.
[[nodiscard]] std::string findInPath(const std::string& program, const char* pathList);

class SettingsLauncher {
public:
    SettingsLauncher() = default;
    ~SettingsLauncher();  // see the header comment
    SettingsLauncher(const SettingsLauncher&) = delete;
    SettingsLauncher& operator=(const SettingsLauncher&) = delete;

    // Starts `program`, found on the PATH of the environment, with `args`
    // (argv[0] is the program's name). False when it is not installed or could
    // not be started.
    bool launch(const std::string& program, const std::vector<std::string>& args);

private:
    void adopt(pid_t pid);
    void reapEnded();  // caller holds the mutex
    void run();

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<pid_t> pids;
    bool stop = false;
    std::thread reaper;
};

}  // namespace camduel::platform::detail
