// The offsets the game starts with from CAMDUEL_OFFSETS: which values give
// offsets, the one line for a value against the rule, and a game whose first
// frame is already classified with the given offsets.

#include <memory>
#include <string>

#include "GameFixture.h"
#include "camduel/StartOffsets.h"
#include "tests/lib/GameTestAccess.h"

using camduel::core::GameTestAccess;

namespace {

TEST(StartOffsetsTest, VariableValues) {
    struct Case {
        const char* name;
        const char* value;  // nullptr: unset
        bool given;
        float red[6], blue[6];
        std::string complaint;
    } cases[] = {
        {"unset", nullptr, false, {}, {}, ""},
        {"empty", "", false, {}, {}, ""},
        {"offsets", "5,0,-5,10,0,1000:-30,0,0,0,0,-1000", true, {5, 0, -5, 10, 0, 1000}, {-30, 0, 0, 0, 0, -1000}, ""},
        {"past the limit",
         "1005,0,0,0,0,0:0,0,0,0,0,0",
         false,
         {},
         {},
         "camduel: CAMDUEL_OFFSETS='1005,0,0,0,0,0:0,0,0,0,0,0' ignored, the offsets start at 0: 1005 is out of range: "
         "each offset is a multiple of 5 from -1000 to 1000, in the form R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5"},
        {"not the form",
         "5,5",
         false,
         {},
         {},
         "camduel: CAMDUEL_OFFSETS='5,5' ignored, the offsets start at 0: expected six red and six blue whole "
         "numbers, R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5, each a multiple of 5 from -1000 to 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string complaint = "left over";
        const StartOffsets offsets = startOffsetsFrom(c.value, complaint);
        EXPECT_EQ(offsets.given, c.given);
        EXPECT_EQ(complaint, c.complaint);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(offsets.red[k], c.red[k]) << "red " << k;
            EXPECT_EQ(offsets.blue[k], c.blue[k]) << "blue " << k;
        }
    }
}

// setup starts every offset at zero; the given offsets are in place after it,
// before the first frame. (70, 104, 9) is red only once the red rule's lower
// R limit is down by 5.
TEST(StartOffsetsTest, TheFirstFrameIsClassifiedWithTheGivenOffsets) {
    struct Case {
        const char* name;
        const char* value;
        float redLowerR;
        bool pixelIsRed;
    } cases[] = {
        {"offsets given", "0,0,0,-5,0,0:0,0,0,0,0,0", -5.0f, true},
        {"none given", nullptr, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string complaint;
        auto queue = std::make_shared<QueuedCamera::Queue>();
        auto app = std::make_unique<WithStartOffsets<DuelApp>>(startOffsetsFrom(c.value, complaint));
        // setup must clear these either way
        GameTestAccess::offsets(GameTestAccess::red(app->game))[0] = 55.0f;
        GameTestAccess::offsets(GameTestAccess::blue(app->game))[5] = 55.0f;
        app->grabber.setFrameSource(std::make_unique<QueuedCamera>(queue));
        app->grabber.setLockstep(true);
        app->setup();
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(app->game.red().offsets()[k], k == 3 ? c.redLowerR : 0.0f) << "redAdj[" << k << "]";
            EXPECT_EQ(app->game.blue().offsets()[k], 0.0f) << "bluAdj[" << k << "]";
        }
        Picture picture;
        picture.pixel(17, 11, {70, 104, 9});
        queue->push(picture.bgr());
        ASSERT_TRUE(app->grabber.waitForFrame(5000));
        app->update();
        ASSERT_TRUE(app->grabber.hasNewFrame());
        EXPECT_EQ(app->game.red().mask()[DuelApp::frameWidth * 11 + 17], c.pixelIsRed ? 255 : 0);
        queue->shutDown();
        app.reset();
    }
}

}  // namespace
