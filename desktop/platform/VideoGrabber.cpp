/*
 * Runs a frame source on its own thread and hands converted RGB frames to the polling thread
 * through a mailbox. openCamera sets the size, device node and mailbox, then starts captureLoop,
 * which opens the source, reports the outcome through a promise, and reads, meters, converts and
 * posts until a stop or the end. pollFrame takes a waiting frame into framePixels and, if wanted,
 * the texture. Size and device node are shared without a lock, so they may change only while no
 * capture thread runs.
 */
#include "platform/VideoGrabber.h"

#include <unistd.h>

#include <chrono>

#include "framework/Log.h"
#include "platform/CameraSource.h"
#include "platform/FrameConverter.h"
#include "platform/FrameMailbox.h"
#include "platform/SettingsLauncher.h"
#include "platform/SourceMeter.h"

namespace camduel::platform {

using namespace camduel::framework;
using namespace camduel::platform::detail;

namespace {

// How often a lost live camera is tried again.
constexpr std::chrono::milliseconds reopenInterval{250};

}  // namespace

VideoGrabber::VideoGrabber()
    : mailbox(new FrameMailbox), settingsWindows(new SettingsLauncher), meter(new SourceMeter) {}

VideoGrabber::~VideoGrabber() {
    // Joins the capture thread first, since captureLoop uses the source until it returns.
    close();
    settingsWindows.reset();
    source.reset();
}

void VideoGrabber::setFrameSource(std::unique_ptr<FrameSource> newSource) {
    // Tests the thread rather than open_: after a recording has ended the thread still waits to be
    // joined.
    if (captureThread.joinable()) close();
    source = std::move(newSource);
}

void VideoGrabber::setLockstep(bool on) { lockstep = on; }

bool VideoGrabber::openCamera(int w, int h, bool wantTexture) {
    close();
    bool opened = false;
    // A size of zero or less starts no thread and takes the same failure path as a source that did
    // not open.
    if (w > 0 && h > 0) {
        if (!source) source.reset(new CameraSource(0));
        width = w;
        height = h;
        useTexture = wantTexture;
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
        mailbox->reset(bytes, lockstep);
        deviceNode = source->deviceNode();
        endReason.clear();
        std::promise<bool> openOutcome;
        std::future<bool> outcome = openOutcome.get_future();
        captureThread = std::thread(&VideoGrabber::captureLoop, this, std::move(openOutcome));
        // Blocks until captureLoop has tried to open the source.
        opened = outcome.get();
        if (opened) {
            framePixels.assign(bytes, 0);
        } else {
            // captureLoop returns at once after a failed open; without this join the next
            // assignment to captureThread would terminate the program.
            captureThread.join();
        }
    }
    if (!opened) {
        width = 0;
        height = 0;
        framePixels.clear();
        logMessage(LOG_ERROR, "error allocating a video device");
        logMessage(LOG_ERROR, "please check your camera with AMCAP or other software");
        return false;
    }
    open_ = true;
    newFrame = false;
    if (useTexture && RgbTexture::contextCurrent()) texture.create(width, height);
    return true;
}

void VideoGrabber::captureLoop(std::promise<bool> opened) {
    const bool ok = source->open(width, height);
    // Done before the promise is fulfilled, so sourceFacts never shows the previous source's
    // figures once openCamera has succeeded.
    if (ok) meter->restart(source->framesPerSecond());
    opened.set_value(ok);
    if (!ok) {
        source->close();
        return;
    }

    std::vector<unsigned char> staging(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    FrameConverter converter(width, height);
    cv::Mat frame;
    while (!mailbox->stopRequested()) {
        if (!source->read(frame)) {
            if (deviceNode.empty()) break;  // a recording has ended
            // A live camera was lost: wait a little, then reopen it and carry
            // on as soon as it delivers again. A failed reopen shows up as the
            // next failed read.
            if (mailbox->waitForStop(reopenInterval)) break;
            source->close();
            // While the device node is gone (unplugged) there is nothing to
            // open, and trying would only fill the console with the capture
            // layer's warnings. A reopen that fails shows up as the next
            // failed read, so its result is not needed here.
            if (access(deviceNode.c_str(), F_OK) == 0) (void)source->open(width, height);
            continue;
        }
        // Metered before conversion, so the size is the source's own and a frame the converter
        // rejects still counts towards the rate.
        meter->frameArrived(frame.cols, frame.rows);
        if (!converter.convert(frame, staging.data())) continue;
        if (!mailbox->post(staging)) break;
    }
    endReason = source->failure();
    source->close();
    mailbox->markEnded();
}

void VideoGrabber::close() {
    if (captureThread.joinable()) {
        mailbox->stop();
        captureThread.join();
    }
    texture.release();
    // framePixels and the size are left alone, so the last picture stays readable after closing.
    open_ = false;
    newFrame = false;
}

bool VideoGrabber::isOpen() const { return open_; }

void VideoGrabber::pollFrame() {
    newFrame = false;
    if (!open_) return;
    newFrame = mailbox->take(framePixels);
    if (!newFrame) return;
    if (useTexture && RgbTexture::contextCurrent()) {
        // Catches up when no GL context was current in openCamera.
        if (texture.id() == 0) texture.create(width, height);
        texture.upload(framePixels.data());
    }
}

bool VideoGrabber::hasNewFrame() const { return newFrame; }

unsigned char* VideoGrabber::getFramePixels() { return framePixels.empty() ? nullptr : framePixels.data(); }

bool VideoGrabber::waitForFrame(int timeoutMillis) {
    if (!open_) return false;
    return mailbox->waitForFrame(timeoutMillis);
}

// sourceFinished is also true while closed, so open_ is tested too; otherwise a reason left from
// the last run could be returned.
std::string VideoGrabber::sourceFailure() { return sourceFinished() && open_ ? endReason : std::string(); }

bool VideoGrabber::sourceFinished() {
    if (!open_) return true;
    return mailbox->finished();
}

VideoGrabber::SourceFacts VideoGrabber::sourceFacts() const {
    // One copy taken under the meter's lock, so size and rates belong to the same moment while
    // capture goes on.
    const SourceReading reading = meter->reading();
    SourceFacts facts;
    facts.deviceNode = deviceNode;
    facts.nativeWidth = reading.width;
    facts.nativeHeight = reading.height;
    facts.reportedFramesPerSecond = reading.reportedFramesPerSecond;
    facts.measuredFramesPerSecond = reading.measuredFramesPerSecond;
    return facts;
}

void VideoGrabber::openSettingsWindow() {
    if (!open_ || deviceNode.empty()) return;
    settingsWindows->launch("qv4l2", {"-d", deviceNode});
}

}  // namespace camduel::platform
