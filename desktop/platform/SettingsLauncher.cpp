#include "platform/SettingsLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace camduel::platform::detail {

std::string findInPath(const std::string& program, const char* pathList) {
    const std::string path = pathList != nullptr ? pathList : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        const std::string candidate = dir + "/" + program;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

// Started programs belong to the game that started them: those still running
// are asked to end, and ended for good if they have not within a second.
SettingsLauncher::~SettingsLauncher() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    changed.notify_all();
    if (reaper.joinable()) reaper.join();
    for (pid_t pid : pids) kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!pids.empty() && std::chrono::steady_clock::now() < deadline) {
        reapEnded();
        if (!pids.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (pid_t pid : pids) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool SettingsLauncher::launch(const std::string& program, const std::vector<std::string>& args) {
    const std::string file = findInPath(program, std::getenv("PATH"));
    if (file.empty()) return false;

    std::vector<std::string> argStrings;
    argStrings.reserve(args.size() + 1);
    argStrings.push_back(program);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // The program keeps its chatter off the game's console, and does not
    // inherit the game's descriptors: holding the camera's open device would
    // keep it busy after the game has ended. Without those guarantees it is
    // not started.
    const bool prepared = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                          posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                          posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                          posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
    if (!prepared) {
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, file.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    adopt(pid);
    return true;
}

void SettingsLauncher::adopt(pid_t pid) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        pids.push_back(pid);
    }
    if (!reaper.joinable()) reaper = std::thread(&SettingsLauncher::run, this);
    changed.notify_all();
}

// Only our own children are waited for, each by its pid and without blocking,
// so other children of the process are left to whoever started them.
void SettingsLauncher::reapEnded() {
    for (size_t k = 0; k < pids.size();) {
        const pid_t r = waitpid(pids[k], nullptr, WNOHANG);
        if (r == pids[k] || (r < 0 && errno == ECHILD)) {
            pids.erase(pids.begin() + static_cast<long>(k));
        } else {
            ++k;
        }
    }
}

void SettingsLauncher::run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
        if (pids.empty()) {
            changed.wait(lock, [this] { return stop || !pids.empty(); });
            continue;
        }
        reapEnded();
        changed.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop; });
    }
    reapEnded();
}

}  // namespace camduel::platform::detail
