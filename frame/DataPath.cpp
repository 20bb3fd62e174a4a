#include "frame/DataPath.h"

#include <unistd.h>

#include <vector>

namespace camduel::frame {

namespace {
const std::string dataPathRoot = "data/";

bool isAlreadyResolved(const std::string& path) {
    if (!path.empty() && path[0] == '/') return true;
    if (path.size() >= 2 && path[1] == ':') return true;
    return path.compare(0, dataPathRoot.size(), dataPathRoot) == 0;
}

std::string workingDirectory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}
}  // namespace

std::string dataPath(std::string& path, bool makeAbsolute) {
    if (!isAlreadyResolved(path)) path = dataPathRoot + path;
    if (makeAbsolute && (path.empty() || path[0] != '/')) path = workingDirectory() + "/" + path;
    return path;
}

}  // namespace camduel::frame
