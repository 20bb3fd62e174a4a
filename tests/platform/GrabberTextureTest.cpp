// The grabber's texture, in a real GLUT window (needs DISPLAY).

#include <vector>

#include <gtest/gtest.h>

#include "ScriptedSource.h"
#include "platform/VideoGrabber.h"

// Xlib's macros (None, Bool, ...) clash with gtest's names: included last.
#include "GlWindow.h"

using namespace camduel::platform;

namespace {

// Checks that the grabber's GL texture tracks the frames it polls, and that grabbing works without
// a current GL context. Each test hands a ScriptedSource with one gradient frame to a VideoGrabber
// in lockstep mode, opens the camera, waits for the frame and then polls it. Source and mode are
// set before openCamera. The gradient varies with x and y, so shifted or swapped pixels change the
// bytes compared.
cv::Mat gradientFrame(int width, int height) {
    cv::Mat m(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                              static_cast<unsigned char>(x + y));
    return m;
}

TEST_F(GlWindow, TextureStartsClearedAndFollowsEveryPolledFrame) {
    struct Case {
        const char* name;
        int outW, outH;  // odd widths give rows that are not 4-byte aligned
    };
    // Width 161 gives rows of 483 bytes, which an alignment of 4 would pad to 484 and so skew the
    // image.
    const Case cases[] = {{"320x240", 320, 240}, {"odd width 161x120", 161, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = std::make_shared<SourceScript>();
        script->frames = {gradientFrame(640, 480)};
        VideoGrabber grabber;
        grabber.setFrameSource(std::make_unique<ScriptedSource>(script));
        grabber.setLockstep(true);
        ASSERT_TRUE(grabber.openCamera(c.outW, c.outH, true));
        ASSERT_NE(grabber.getTextureId(), 0u);
        const std::vector<unsigned char> zeros(static_cast<size_t>(c.outW) * c.outH * 3, 0);
        EXPECT_EQ(textureContents(grabber.getTextureId(), c.outW, c.outH), zeros);

        ASSERT_TRUE(grabber.waitForFrame(5000));
        grabber.pollFrame();
        ASSERT_TRUE(grabber.hasNewFrame());
        const unsigned char* p = grabber.getFramePixels();
        const std::vector<unsigned char> frame(p, p + zeros.size());
        // Rules out a black frame, for which the texture comparison below would also hold if
        // nothing had been uploaded.
        EXPECT_NE(frame, zeros);
        EXPECT_EQ(textureContents(grabber.getTextureId(), c.outW, c.outH), frame);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GlWindow, WithoutACurrentContextFramesStillArriveAndNoTextureIsMade) {
    auto script = std::make_shared<SourceScript>();
    // Same size as the requested output, so single pixel values can be predicted below.
    script->frames = {gradientFrame(320, 240)};
    VideoGrabber grabber;
    grabber.setFrameSource(std::make_unique<ScriptedSource>(script));
    grabber.setLockstep(true);

    // Kept because these queries return nothing useful once the context is released.
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    GLXContext context = glXGetCurrentContext();
    ASSERT_TRUE(glXMakeCurrent(display, None, nullptr));
    ASSERT_TRUE(grabber.openCamera(320, 240, true));
    ASSERT_TRUE(grabber.waitForFrame(5000));
    grabber.pollFrame();
    EXPECT_TRUE(grabber.hasNewFrame());
    EXPECT_EQ(grabber.getTextureId(), 0u);
    EXPECT_EQ(grabber.getFramePixels()[0], 0u);  // R of source (0,0) = x + y = 0
    EXPECT_EQ(grabber.getFramePixels()[3], 1u);  // R of source (1,0)
    // Made current again before the grabber goes out of scope, so its destructor runs with a
    // context.
    ASSERT_TRUE(glXMakeCurrent(display, drawable, context));
}

}  // namespace
