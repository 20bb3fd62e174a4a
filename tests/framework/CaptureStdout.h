#pragma once

// Redirects the process's standard output into a temporary file for the
// lifetime of the object; text() flushes and returns what was written.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

class CaptureStdout {
public:
    CaptureStdout() {
        std::fflush(stdout);
        savedFd = dup(STDOUT_FILENO);
        file = std::tmpfile();
        dup2(fileno(file), STDOUT_FILENO);
    }
    ~CaptureStdout() { restore(); }

    std::string text() {
        std::fflush(stdout);
        std::string result;
        std::rewind(file);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) result.append(buffer, n);
        return result;
    }

private:
    void restore() {
        if (savedFd < 0) return;
        std::fflush(stdout);
        dup2(savedFd, STDOUT_FILENO);
        close(savedFd);
        savedFd = -1;
        std::fclose(file);
    }

    int savedFd = -1;
    std::FILE* file = nullptr;
};
