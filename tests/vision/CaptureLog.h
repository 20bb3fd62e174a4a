#pragma once

// What an action writes to standard output (the log's lines), for the
// grey-image finder's tests.

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::string captureLog(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

}  // namespace
