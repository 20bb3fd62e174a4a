#pragma once

// A frame source that stands in for the camera device: it hands out a
// prepared list of frames and records how the grabber drove it. The test
// keeps the script (shared) while the grabber owns the source.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/FrameSource.h"

using namespace camduel::platform;

struct SourceScript {
    enum class AfterLast {
        End,     // read() reports the end of the source
        Hold,    // read() blocks until release(), then reports the end
        Repeat,  // the last frame again, one every `repeatInterval` (a live camera)
    };

    std::vector<cv::Mat> frames;
    AfterLast afterLast = AfterLast::End;
    std::chrono::milliseconds repeatInterval{5};
    bool openSucceeds = true;
    std::string node;                      // deviceNode(); non-empty makes the source look live
    double reportedFramesPerSecond = 0.0;  // framesPerSecond()

    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;
    int reads = 0;
    bool opened = false;
    bool closed = false;
    bool released = false;
    std::thread::id readerThread;
    std::thread::id closerThread;

    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    // Waits until read() has been entered at least n times.
    bool waitForReads(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return reads >= n; });
    }
};

class ScriptedSource : public FrameSource {
public:
    explicit ScriptedSource(std::shared_ptr<SourceScript> script) : script(std::move(script)) {}

    bool open(int, int) override {
        std::lock_guard<std::mutex> lock(script->mutex);
        script->opened = true;
        return script->openSucceeds;
    }

    bool read(cv::Mat& frame) override {
        std::unique_lock<std::mutex> lock(script->mutex);
        script->reads++;
        script->readerThread = std::this_thread::get_id();
        script->changed.notify_all();
        if (script->next < script->frames.size()) {
            frame = script->frames[script->next++].clone();
            return true;
        }
        switch (script->afterLast) {
            case SourceScript::AfterLast::End: return false;
            case SourceScript::AfterLast::Hold:
                script->changed.wait(lock, [&] { return script->released; });
                return false;
            case SourceScript::AfterLast::Repeat:
                lock.unlock();
                std::this_thread::sleep_for(script->repeatInterval);
                frame = script->frames.back().clone();
                return true;
        }
        return false;
    }

    void close() override {
        std::lock_guard<std::mutex> lock(script->mutex);
        script->closed = true;
        script->closerThread = std::this_thread::get_id();
    }

    std::string deviceNode() const override { return script->node; }
    double framesPerSecond() const override { return script->reportedFramesPerSecond; }

private:
    std::shared_ptr<SourceScript> script;
};

// A frame whose every pixel is one BGR colour.
inline cv::Mat flatFrame(int width, int height, unsigned char b, unsigned char g, unsigned char r) {
    return cv::Mat(height, width, CV_8UC3, cv::Scalar(b, g, r));
}
