#include "frame/DataPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "frame/Log.h"

namespace camduel::frame {

namespace {
const std::string workingDirRoot = "data/";

bool isAlreadyResolved(const std::string& path) {
    if (!path.empty() && path[0] == '/') return true;
    if (path.size() >= 2 && path[1] == ':') return true;
    return path.compare(0, workingDirRoot.size(), workingDirRoot) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder part of an absolute path: "/a/b" -> "/a", "/a" -> "/".
std::string parentOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Empty, with errno set, when the working directory cannot be read (removed,
// or a folder above it unreadable).
std::string workingDirectory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

// The kernel's link to the running program: absolute, symlinks resolved.
// Empty when it cannot be read.
std::string executablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::string();
        if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
        if (buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

const std::string& dataRoot() {
    static const std::string root = findDataRoot(".", executablePath());
    return root;
}
}  // namespace

std::string findDataRoot(const std::string& workingDir, const std::string& executablePath) {
    if (isDirectory(joined(workingDir, "data"))) return workingDirRoot;
    if (executablePath.empty() || executablePath[0] != '/') return workingDirRoot;

    const std::string exeDir = parentOf(executablePath);
    const std::string candidates[] = {
        joined(exeDir, "data"),
        joined(parentOf(exeDir), "share/camduel/data"),
    };
    for (const std::string& folder : candidates) {
        if (isDirectory(folder)) return folder + "/";
    }
    return workingDirRoot;
}

std::string dataPath(std::string& path, bool makeAbsolute) {
    if (!isAlreadyResolved(path)) path = dataRoot() + path;
    if (makeAbsolute && (path.empty() || path[0] != '/')) {
        const std::string cwd = workingDirectory();
        if (!cwd.empty()) {
            path = cwd + "/" + path;
        } else {
            // Relative still names the right file for as long as the working
            // directory exists; "/" in front would name another one.
            static bool reported = false;
            if (!reported) {
                reported = true;
                logMessage(LOG_WARNING, "cannot read the working directory (%s); data paths stay relative",
                           std::strerror(errno));
            }
        }
    }
    return path;
}

}  // namespace camduel::frame
