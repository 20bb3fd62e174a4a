#pragma once

// Shared scaffolding for the desktop game's tests: a camera stand-in that
// hands the grabber queued frames (the only fake: these machines have no
// webcam), a camera that cannot be opened, and a recorder for the sounds that
// started.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "camduel/DuelApp.h"
#include "platform/FileNames.h"
#include "platform/FrameSource.h"
#include "platform/SoundPlayer.h"
#include "tests/game/QueuedCamera.h"

using namespace camduel::framework;
using namespace camduel::platform;
using namespace camduel;

// A camera device that is absent.
class AbsentCamera : public FrameSource {
public:
    bool open(int, int) override { return false; }
    bool read(cv::Mat&) override { return false; }
    void close() override {}
};

// Records the resolved path of every sound that started, in order.
class SoundRecorder {
public:
    SoundRecorder() {
        SoundPlayer::setPlayObserver([this](const std::string& path) { started.push_back(baseName(path)); });
    }
    ~SoundRecorder() { SoundPlayer::setPlayObserver(nullptr); }
    std::vector<std::string> started;
};

// An RGB colour as the camera sees it.
struct Rgb {
    int r, g, b;
};

// A 320x240 camera picture built in RGB and handed over as OpenCV's BGR.
struct Picture {
    cv::Mat rgb = cv::Mat(DuelApp::frameHeight, DuelApp::frameWidth, CV_8UC3, cv::Scalar(0, 0, 0));

    Picture& fill(Rgb c) {
        rgb.setTo(cv::Scalar(c.r, c.g, c.b));
        return *this;
    }
    Picture& pixel(int x, int y, Rgb c) {
        rgb.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(c.r), static_cast<uchar>(c.g), static_cast<uchar>(c.b));
        return *this;
    }
    Picture& box(int x, int y, int w, int h, Rgb c) {
        cv::rectangle(rgb, cv::Rect(x, y, w, h), cv::Scalar(c.r, c.g, c.b), cv::FILLED);
        return *this;
    }
    Picture& polygon(const std::vector<cv::Point>& corners, Rgb c) {
        cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{corners}, cv::Scalar(c.r, c.g, c.b));
        return *this;
    }
    cv::Mat bgr() const {
        cv::Mat out;
        cv::cvtColor(rgb, out, cv::COLOR_RGB2BGR);
        return out;
    }
};

constexpr Rgb kRed{200, 30, 0};
constexpr Rgb kBlue{10, 40, 200};

// A DuelApp set up with a queued camera in lockstep, so every queued picture
// reaches exactly one update.
struct QueuedGame {
    QueuedGame() {
        app->grabber.setFrameSource(std::make_unique<QueuedCamera>(queue));
        app->grabber.setLockstep(true);
        app->setup();
    }
    ~QueuedGame() {
        queue->shutDown();
        app.reset();
    }

    // Queues the picture, waits until the grabber has it, runs one update.
    void deliver(const Picture& picture) {
        queue->push(picture.bgr());
        ASSERT_TRUE(app->grabber.waitForFrame(5000)) << "frame did not reach the grabber";
        app->update();
        ASSERT_TRUE(app->grabber.hasNewFrame());
    }

    std::shared_ptr<QueuedCamera::Queue> queue = std::make_shared<QueuedCamera::Queue>();
    std::unique_ptr<DuelApp> app = std::make_unique<DuelApp>();
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<QueuedGame>();
        app = game->app.get();
        ASSERT_TRUE(app->grabber.isOpen());
        ASSERT_FALSE(app->cameraFailed) << "a camera that opens shows no notice";
    }
    void TearDown() override { game.reset(); }

    void deliver(const Picture& picture) { game->deliver(picture); }

    std::unique_ptr<QueuedGame> game;
    DuelApp* app = nullptr;
};
