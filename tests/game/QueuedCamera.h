#pragma once

// A camera stand-in that hands the grabber frames queued by its driver (a test
// or a fuzz target): read() blocks until a frame is queued or the queue is
// shut, so a lockstep grabber sees every queued frame exactly once.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include <opencv2/core.hpp>

#include "platform/FrameSource.h"

using namespace camduel::platform;

class QueuedCamera : public camduel::platform::FrameSource {
public:
    struct Queue {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<cv::Mat> frames;
        bool shut = false;

        void push(const cv::Mat& bgr) {
            std::lock_guard<std::mutex> lock(mutex);
            frames.push_back(bgr.clone());
            changed.notify_all();
        }
        void shutDown() {
            std::lock_guard<std::mutex> lock(mutex);
            shut = true;
            changed.notify_all();
        }
    };

    explicit QueuedCamera(std::shared_ptr<Queue> queue) : queue(std::move(queue)) {}

    bool open(int, int) override { return true; }
    bool read(cv::Mat& bgrFrame) override {
        std::unique_lock<std::mutex> lock(queue->mutex);
        queue->changed.wait(lock, [&] { return queue->shut || !queue->frames.empty(); });
        if (queue->frames.empty()) return false;
        bgrFrame = queue->frames.front();
        queue->frames.pop_front();
        return true;
    }
    void close() override {}

private:
    std::shared_ptr<Queue> queue;
};
