#pragma once

namespace camduel::framework {

// Console log. Messages below the fixed threshold (LOG_WARNING) are dropped;
// the rest go to standard output as "<PREFIX>message\n". Writes go through
// the C stdio stream that std::cout is synchronised with, so log lines and
// console read-outs written with std::cout appear in the order written.

enum LogLevel {
    LOG_VERBOSE = 0,
    LOG_NOTICE = 1,
    LOG_WARNING = 2,
    LOG_ERROR = 3,
    LOG_FATAL_ERROR = 4,
};

void logMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace camduel::framework
