/*
 * Plain string scans over a path: one backwards for the last slash, one forwards for a printf
 * integer field.
 */
#include "platform/FileNames.h"

namespace camduel::platform {

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isSequencePattern(const std::string& path) {
    for (size_t k = path.find('%'); k != std::string::npos; k = path.find('%', k + 1)) {
        size_t m = k + 1;
        while (m < path.size() && path[m] >= '0' && path[m] <= '9') ++m;
        // In "50%_%04d.png" the first % is followed by _, so the search moves on and accepts the
        // second.
        if (m < path.size() && path[m] == 'd') return true;
    }
    return false;
}

}  // namespace camduel::platform
