#include "framework/DataPath.h"

#include <filesystem>

#include "framework/Log.h"

namespace camduel::framework {

namespace {
const std::string workingDirRoot = "data/";

bool isAlreadyResolved(const std::string& path) {
    if (!path.empty() && path[0] == '/') return true;
    if (path.size() >= 2 && path[1] == ':') return true;
    return path.compare(0, workingDirRoot.size(), workingDirRoot) == 0;
}

bool isDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The kernel's link to the running program: absolute, symlinks resolved.
// Empty when it cannot be read.
std::string executablePath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

const std::string& dataRoot() {
    static const std::string root = findDataRoot(".", executablePath());
    return root;
}
}  // namespace

std::string findDataRoot(const std::string& workingDir, const std::string& executablePath) {
    if (isDirectory(std::filesystem::path(workingDir) / "data")) return workingDirRoot;
    if (executablePath.empty() || executablePath[0] != '/') return workingDirRoot;

    const std::filesystem::path exeDir = std::filesystem::path(executablePath).parent_path();
    const std::filesystem::path candidates[] = {
        exeDir / "data",
        exeDir.parent_path() / "share/camduel/data",
    };
    for (const std::filesystem::path& folder : candidates) {
        if (isDirectory(folder)) return folder.string() + "/";
    }
    return workingDirRoot;
}

std::string dataPath(std::string& path, bool makeAbsolute) {
    if (!isAlreadyResolved(path)) path = dataRoot() + path;
    if (makeAbsolute && (path.empty() || path[0] != '/')) {
        std::error_code error;
        const std::filesystem::path cwd = std::filesystem::current_path(error);
        if (!error) {
            path = cwd.string() + "/" + path;
        } else {
            // The working directory cannot be read (removed, or a folder
            // above it unreadable). Relative still names the right file for
            // as long as it exists; "/" in front would name another one.
            static bool reported = false;
            if (!reported) {
                reported = true;
                logMessage(LOG_WARNING, "cannot read the working directory (%s); data paths stay relative",
                           error.message().c_str());
            }
        }
    }
    return path;
}

}  // namespace camduel::framework
