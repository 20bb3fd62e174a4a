#include "framework/Log.h"

#include <cstdarg>
#include <cstdio>

namespace camduel::framework {

namespace {
constexpr int logThreshold = LOG_WARNING;

const char* levelPrefix(int level) {
    switch (level) {
        case LOG_VERBOSE: return "VERBOSE: ";
        case LOG_NOTICE: return "NOTICE: ";
        case LOG_WARNING: return "WARNING: ";
        case LOG_ERROR: return "ERROR: ";
        case LOG_FATAL_ERROR: return "FATAL_ERROR: ";
        default: return "";
    }
}
}  // namespace

void logMessage(int level, const char* format, ...) {
    if (level < logThreshold) return;
    // stdout is the stream std::cout is synchronised with, so the order of
    // log lines and console read-outs is the order they were written in.
    std::fputs(levelPrefix(level), stdout);
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace camduel::framework
