#pragma once

// Camera grabber.
//
// Provides: 320x240 (or any requested size) RGB frames, top row first, from
// a frame source captured on a thread of the grabber's own that keeps only the
// newest frame; nearest-neighbour resampling when the source delivers another
// size; an optional RGB texture kept up to date; the camera's settings window.
// Relies on: OpenCV videoio with the V4L2 back end for the default source
// (/dev/video0), std::thread, OpenGL for the texture (only with a current
// context), posix_spawn for the settings window (qv4l2, if installed).
// Limits on Linux: no driver property pages; "p" starts qv4l2 for the device
// when it is installed and does nothing otherwise. Settings windows that end
// are reaped by a thread of the grabber's; those still open when the grabber
// is destroyed are closed with it, as dialogs of the game would be. A live
// camera that fails a read (unplugged, or stalled past the driver's timeout)
// is closed and reopened every quarter second until it delivers again, so the
// game carries on with the next frame that comes; recordings simply end.

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameSource.h"
#include "platform/RgbTexture.h"

namespace camduel::platform {

namespace detail {
class FrameMailbox;
class SettingsLauncher;
class SourceMeter;
}  // namespace detail

class VideoGrabber {
public:
    VideoGrabber();
    ~VideoGrabber();  // stops and joins the capture thread, releases the source
    VideoGrabber(const VideoGrabber&) = delete;
    VideoGrabber& operator=(const VideoGrabber&) = delete;

    // Replaces the default camera source; call before openCamera.
    void setFrameSource(std::unique_ptr<FrameSource> source);

    // In lockstep mode the capture thread reads the next frame only after the
    // previous one was taken by pollFrame, so no frame is ever skipped
    // (replays and tests). Call before openCamera.
    void setLockstep(bool on);

    // Opens the source on the capture thread and waits for the outcome.
    // On failure logs the two device error lines and stays closed.
    bool openCamera(int width, int height, bool useTexture);
    void close();
    [[nodiscard]] bool isOpen() const;

    // Takes the newest captured frame, if one arrived since the last poll.
    void pollFrame();
    [[nodiscard]] bool hasNewFrame() const;
    [[nodiscard]] unsigned char* getFramePixels();  // width*height*3 bytes, RGB
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    unsigned int getTextureId() const { return texture.id(); }

    // Blocks until a captured frame is waiting for pollFrame or the source has
    // ended; true when a frame is waiting. For drivers of finite sources.
    bool waitForFrame(int timeoutMillis);
    // The source has delivered its last frame (or failed) and every captured
    // frame has been polled. Also true while the grabber is closed.
    [[nodiscard]] bool sourceFinished();
    // Once sourceFinished: why the source ended (FrameSource::failure), empty
    // when it simply ran out of frames.
    [[nodiscard]] std::string sourceFailure();

    // Opens the camera's settings window without waiting (see header comment).
    void openSettingsWindow();

    // What is known of the source behind the frames. The device node is empty
    // unless the source is a live camera; the size is that of the frames as
    // the source delivers them, before resampling (0 x 0 until one arrived);
    // a frame rate of 0 means unknown.
    struct SourceFacts {
        std::string deviceNode;
        int nativeWidth = 0;
        int nativeHeight = 0;
        double reportedFramesPerSecond = 0.0;  // as the source reports it
        double measuredFramesPerSecond = 0.0;  // over the last whole second
    };
    [[nodiscard]] SourceFacts sourceFacts() const;

private:
    // Reads, converts and posts frames until the source ends or a stop is
    // asked for; reports the outcome of opening the source through `opened`.
    void captureLoop(std::promise<bool> opened);

    std::unique_ptr<FrameSource> source;
    std::unique_ptr<detail::FrameMailbox> mailbox;
    std::unique_ptr<detail::SettingsLauncher> settingsWindows;
    std::unique_ptr<detail::SourceMeter> meter;
    std::thread captureThread;
    std::vector<unsigned char> framePixels;
    RgbTexture texture;
    // Of the opened source, read before the capture thread owns it; empty
    // unless a live camera. Written only while no capture thread runs.
    std::string deviceNode;
    // Written by the capture thread before it marks the mailbox ended; read
    // only after the mailbox reported the end (its lock orders the two).
    std::string endReason;
    int width = 0;
    int height = 0;
    bool open_ = false;
    bool newFrame = false;
    bool lockstep = false;
    bool useTexture = false;
};

}  // namespace camduel::platform
