// The frame mailbox on its own: plain byte buffers stand in for frames and a
// test thread for the capture thread.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FrameMailbox.h"

using namespace camduel::platform;
using namespace camduel::platform::detail;

namespace {

using Bytes = std::vector<unsigned char>;

// Two RGB pixels, every byte the frame's number.
Bytes frameOf(int number) { return Bytes(6, static_cast<unsigned char>(number)); }

TEST(FrameMailbox, TakeTradesBuffersAndKeepsOnlyTheNewestFrame) {
    struct Case {
        const char* name;
        std::vector<int> posted;  // before the one take
    };
    const Case cases[] = {
        {"one frame", {1}},
        {"three frames before a take", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameMailbox mailbox;
        mailbox.reset(6, false);
        Bytes expectedBack = Bytes(6, 0);  // the slot starts with a zeroed buffer
        for (int n : c.posted) {
            Bytes buffer = frameOf(n);
            ASSERT_TRUE(mailbox.post(buffer));
            // The capture side gets back what the slot held: the untaken
            // older frame is dropped into its hands to be overwritten.
            EXPECT_EQ(buffer, expectedBack);
            expectedBack = frameOf(n);
        }
        Bytes pixels = frameOf(99);
        ASSERT_TRUE(mailbox.take(pixels));
        EXPECT_EQ(pixels, frameOf(c.posted.back()));
        EXPECT_FALSE(mailbox.take(pixels)) << "a frame is taken once";
        EXPECT_EQ(pixels, frameOf(c.posted.back()));
        // The poller's old buffer went back to the slot for the next post.
        Bytes next = frameOf(7);
        ASSERT_TRUE(mailbox.post(next));
        EXPECT_EQ(next, frameOf(99));
    }
}

TEST(FrameMailbox, LockstepPostReturnsOnlyOnceItsFrameWasTaken) {
    FrameMailbox mailbox;
    mailbox.reset(6, true);
    std::atomic<int> postsReturned{0};
    std::thread capture([&] {
        for (int n = 1; n <= 5; ++n) {
            Bytes buffer = frameOf(n);
            if (!mailbox.post(buffer)) return;
            ++postsReturned;
        }
        mailbox.markEnded();
    });
    std::vector<int> taken;
    while (mailbox.waitForFrame(5000)) {
        // Frame k waits: post k has not returned, so nothing can replace it.
        EXPECT_EQ(postsReturned.load(), static_cast<int>(taken.size()));
        EXPECT_FALSE(mailbox.finished());
        Bytes pixels(6, 0);
        ASSERT_TRUE(mailbox.take(pixels));
        taken.push_back(pixels[0]);
    }
    capture.join();
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(mailbox.finished());
}

TEST(FrameMailbox, EndAndStopReleaseEveryWaiter) {
    struct Case {
        const char* name;
        bool frameLeftUntaken;
    };
    const Case cases[] = {
        {"ended with a frame waiting", true},
        {"ended with nothing waiting", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameMailbox mailbox;
        mailbox.reset(6, false);
        Bytes buffer = frameOf(1);
        if (c.frameLeftUntaken) {
            ASSERT_TRUE(mailbox.post(buffer));
        }
        mailbox.markEnded();
        // The end is final only once the last frame was taken.
        EXPECT_EQ(mailbox.finished(), !c.frameLeftUntaken);
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(mailbox.waitForFrame(10000), c.frameLeftUntaken);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "waited out the timeout";
        Bytes pixels(6, 0);
        EXPECT_EQ(mailbox.take(pixels), c.frameLeftUntaken);
        EXPECT_TRUE(mailbox.finished());
        // A new run starts from nothing.
        mailbox.reset(6, false);
        EXPECT_FALSE(mailbox.finished());
        EXPECT_FALSE(mailbox.take(pixels));
    }

    // A lockstep capture side blocked on an untaken frame is let go by stop,
    // and after a stop nothing more is posted.
    FrameMailbox mailbox;
    mailbox.reset(6, true);
    std::atomic<int> result{-1};
    std::thread capture([&] {
        Bytes buffer = frameOf(1);
        result = mailbox.post(buffer) ? 1 : 0;
    });
    ASSERT_TRUE(mailbox.waitForFrame(5000));
    EXPECT_FALSE(mailbox.stopRequested());
    mailbox.stop();
    capture.join();  // a hang here is the fault
    EXPECT_EQ(result.load(), 0) << "a post cut short by stop reports it";
    EXPECT_TRUE(mailbox.stopRequested());
    EXPECT_TRUE(mailbox.waitForStop(std::chrono::milliseconds(10000)));
    Bytes later = frameOf(2);
    EXPECT_FALSE(mailbox.post(later));
    EXPECT_EQ(later, frameOf(2)) << "a refused frame stays with the capture side";
}

}  // namespace
