// A step from a frame and a step from that frame's masks are the same step:
// step(frame) against segmentInto + stepMasks (and stepMasks of the same
// masks in wider rows with other non-zero bytes than 255), frame by frame,
// on the built-in demo duel, on the frames of the update fuzz target's seeds
// and on the blob search's seed masks (decoded here without OpenCV; the
// file seeds, which need it, are StepMasksFileCorpusTest's). Masks of
// another shape are ignored.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/DemoDuel.h"
#include "core/Resample.h"
#include "tests/core/GameFixture.h"
#include "tests/core/StepTwins.h"

namespace {

using camduel::fixtures::StepTwins;
namespace fs = std::filesystem;

constexpr int kDemoFrames = 300;

// The seeds of one fuzz target, sorted by name.
std::vector<fs::path> corpusFiles(const char* target) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(CAMDUEL_FUZZ_CORPUS) / target))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fuzz targets' reading of their input (fuzz/Invariants.h): front to
// back, zeros past the end, and pictures filled by repeating what is left.
class SeedReader {
public:
    explicit SeedReader(const std::vector<unsigned char>& bytes) : data(bytes) {}
    unsigned char byte() { return position < data.size() ? data[position++] : 0; }
    unsigned u16() { return static_cast<unsigned>(byte()) | static_cast<unsigned>(byte()) << 8; }
    float f32() {
        unsigned char raw[4] = {byte(), byte(), byte(), byte()};
        float value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    void fill(unsigned char* out, size_t count) {
        const size_t left = data.size() - position;
        for (size_t i = 0; i < count; ++i) out[i] = left == 0 ? 0 : data[position + i % left];
        position += std::min(count, left);
    }
    [[nodiscard]] size_t remaining() const { return data.size() - position; }

private:
    const std::vector<unsigned char>& data;
    size_t position = 0;
};

// A delivered picture as the grabber turns it into the game's frame: nearest
// neighbour to 320x240 RGB (the core's resampler, which the grabber's
// converter uses).
std::vector<unsigned char> toGameFrame(const unsigned char* pixels, int width, int height, PixelFormat format) {
    std::vector<unsigned char> rgb(3 * 320 * 240);
    Resampler resampler(320, 240);
    const FrameView view{pixels, width, height, static_cast<std::ptrdiff_t>(width) * bytesPerPixel(format), format};
    EXPECT_TRUE(resampler.resample(view, rgb.data()));
    return rgb;
}

// Each action done on all three games alike.
void applyToAll(StepTwins& twins, const Action& action) {
    for (DuelGame* game : {&twins.byFrame, &twins.byMasks, &twins.byOddMasks}) apply(*game, action);
}

TEST(StepMasks, TheDemoDuelGivesTheSameLinesEitherWay) {
    struct Case {
        const char* name;
        bool calibrating;
        Offsets red, blue;
        // Frame -> action, done before that frame on all three games.
        std::vector<std::pair<int, Action>> actions;
    };
    const Case cases[] = {
        {"the game view", false, {}, {}, {}},
        {"the calibration view", true, {}, {}, {}},
        {"wide rules", false, Offsets{0, 40, 20, -30, 0, 0}, Offsets{30, 20, 0, 0, 0, -20}, {}},
        {"offsets moved and taken back mid-duel",
         true,
         {},
         {},
         {{60, redDown(3)}, {90, blueUp(0)}, {120, undoLast()}, {150, toggleView()}, {200, undoLast()}}},
    };
    std::vector<unsigned char> rgb(demoFrameBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepTwins twins(c.calibrating, c.red, c.blue);
        int lasers = 0;
        for (int k = 0; k < kDemoFrames; ++k) {
            for (const auto& [frame, action] : c.actions)
                if (frame == k) applyToAll(twins, action);
            drawDemoFrame(k, rgb.data());
            const std::string line = twins.step(viewOf(rgb), k, "demo frame " + std::to_string(k));
            lasers += line.find("laser") != std::string::npos;
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_EQ(twins.compared, kDemoFrames);
        EXPECT_GT(lasers, 10) << "the duel fires";
    }
}

// The update fuzz target's seeds as it reads them: twelve offsets (red then
// blue), then up to four frames of any size, grey, BGR or BGRA.
TEST(StepMasks, TheUpdateSeedsGiveTheSameLinesEitherWay) {
    const std::vector<fs::path> seeds = corpusFiles("update");
    ASSERT_FALSE(seeds.empty()) << CAMDUEL_FUZZ_CORPUS;
    int frames = 0;
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.filename().string());
        const std::vector<unsigned char> bytes = readFile(seed);
        SeedReader in(bytes);
        Offsets red, blue;
        for (float& v : red) v = in.f32();
        for (float& v : blue) v = in.f32();
        for (bool calibrating : {false, true}) {
            SeedReader frameReader = in;
            StepTwins twins(calibrating, red, blue);
            for (int f = 0; f < 4 && (f == 0 || frameReader.remaining() > 0); ++f) {
                const int width = 1 + static_cast<int>(frameReader.u16() % 400);
                const int height = 1 + static_cast<int>(frameReader.u16() % 400);
                const unsigned char kind = frameReader.byte() % 3;
                const PixelFormat format = kind == 0   ? PixelFormat::bgr
                                           : kind == 1 ? PixelFormat::grey
                                                       : PixelFormat::bgra;
                std::vector<unsigned char> pixels(static_cast<size_t>(width * height * bytesPerPixel(format)));
                frameReader.fill(pixels.data(), pixels.size());
                const std::vector<unsigned char> rgb = toGameFrame(pixels.data(), width, height, format);
                // Each frame a few times over, so shots fly and re-arm.
                for (int again = 0; again < 12; ++again) {
                    twins.step(viewOf(rgb), frames, seed.filename().string() + " frame " + std::to_string(f));
                    ++frames;
                }
            }
        }
    }
    EXPECT_GE(frames, 3 * 12 * 2);
}

// The blob search's seed masks, brought to 320x240 as the resampler brings a
// grey picture: red's mask is the seed, blue's its mirror image, both with
// the seed's own bytes (0, 1, 7, 255, ...) handed to stepMasks; the frame
// game gets a picture whose pixels pass the rules exactly there (with
// offsets under which one colour passes both rules).
TEST(StepMasks, TheBlobSeedsAsMasksGiveTheSameLinesAsTheirPictures) {
    const std::vector<fs::path> seeds = corpusFiles("blobs");
    ASSERT_FALSE(seeds.empty()) << CAMDUEL_FUZZ_CORPUS;
    const Offsets bothRed{0, 0, 50, 0, 0, 0}, bothBlue{30, 0, 0, 0, 0, 0};  // (72, 50, 57) passes both
    int frames = 0;
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.filename().string());
        const std::vector<unsigned char> bytes = readFile(seed);
        SeedReader in(bytes);
        const int width = 1 + static_cast<int>(in.u16() % 640);
        const int height = 1 + static_cast<int>(in.u16() % 480);
        in.u16();  // the area bounds: the game has its own
        in.u16();
        const bool calibrating = (in.byte() & 4) != 0;
        std::vector<unsigned char> seedMask(static_cast<size_t>(width * height));
        in.fill(seedMask.data(), seedMask.size());
        const std::vector<unsigned char> grey = toGameFrame(seedMask.data(), width, height, PixelFormat::grey);

        std::vector<std::uint8_t> red(320 * 240), blue(320 * 240);
        std::vector<unsigned char> rgb(3 * 320 * 240);
        bool otherThan255 = false;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const size_t i = static_cast<size_t>(320 * y + x);
                red[i] = grey[3 * i];
                blue[i] = grey[3 * static_cast<size_t>(320 * y + 319 - x)];
                otherThan255 |= red[i] != 0 && red[i] != 255;
                const Colour c = red[i] && blue[i] ? Colour{72, 50, 57}
                                 : red[i]          ? kRed
                                 : blue[i]         ? kBlue
                                                   : Colour{90, 140, 90};
                rgb[3 * i] = static_cast<unsigned char>(c.r);
                rgb[3 * i + 1] = static_cast<unsigned char>(c.g);
                rgb[3 * i + 2] = static_cast<unsigned char>(c.b);
            }
        }
        if (seed.filename() == "several-holes-calibrating") {
            EXPECT_TRUE(otherThan255) << "the seed's masks hold other bytes than 255";
        }
        StepTwins twins(calibrating, bothRed, bothBlue);
        // The picture's masks are the seed's, as 0 and 255.
        std::vector<std::uint8_t> redOf(320 * 240), blueOf(320 * 240);
        twins.byFrame.segmentInto(viewOf(rgb), redOf.data(), blueOf.data());
        for (size_t i = 0; i < red.size(); ++i) {
            ASSERT_EQ(redOf[i], red[i] ? 255 : 0) << i;
            ASSERT_EQ(blueOf[i], blue[i] ? 255 : 0) << i;
        }
        for (int again = 0; again < 12; ++again, ++frames)
            twins.stepWithMasks(viewOf(rgb), red.data(), blue.data(), 320, frames, "step " + std::to_string(again));
    }
    EXPECT_EQ(frames, 12 * static_cast<int>(seeds.size()));
}

// Masks a step cannot read are ignored, as frames of another shape are: no
// sound, nothing stepped, nothing changed.
TEST(StepMasks, MasksOfAnotherShapeAreIgnored) {
    DuelGame game;
    std::vector<unsigned char> rgb(demoFrameBytes);
    for (int k = 0; k < 20; ++k) {
        drawDemoFrame(k, rgb.data());
        game.step(viewOf(rgb));
    }
    const std::string before = frameJson(20, game, {});
    const std::vector<std::uint8_t> redBefore = game.red().mask(), blueBefore = game.blue().mask();
    std::vector<std::uint8_t> big(321 * 241, 255);
    const ConstMaskView good{big.data(), 320, 240, 321};
    struct Case {
        const char* name;
        ConstMaskView red, blue;
    };
    const Case cases[] = {
        {"no pixels", ConstMaskView{nullptr, 320, 240, 320}, good},
        {"one column short", good, ConstMaskView{big.data(), 319, 240, 321}},
        {"one row more", ConstMaskView{big.data(), 320, 241, 321}, good},
        {"rows overlapping", good, ConstMaskView{big.data(), 320, 240, 319}},
        {"wider", ConstMaskView{big.data(), 321, 240, 321}, ConstMaskView{big.data(), 321, 240, 321}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(game.stepMasks(c.red, c.blue).empty());
        EXPECT_EQ(frameJson(20, game, {}), before);
        EXPECT_EQ(game.framesStepped(), 20);
        EXPECT_EQ(game.red().mask(), redBefore);
        EXPECT_EQ(game.blue().mask(), blueBefore);
    }
    // The good view itself is taken: every pixel passes both rules.
    game.stepMasks(good, good);
    EXPECT_EQ(game.framesStepped(), 21);
    EXPECT_EQ(game.red().mask(), std::vector<std::uint8_t>(320 * 240, 255));
}

// stepMasks leaves the calibration view's picture with the last frame given
// to step(); the picture's marks follow the masks stepped.
TEST(StepMasks, TheViewKeepsTheLastFrameStepped) {
    DuelGame game;
    game.toggleCalibration();
    std::vector<unsigned char> rgb(demoFrameBytes);
    drawDemoFrame(5, rgb.data());
    game.step(viewOf(rgb));
    const std::vector<unsigned char> frame = game.lastFrame();
    std::vector<std::uint8_t> none(320 * 240, 0);
    game.stepMasks(ConstMaskView{none.data(), 320, 240, 320}, ConstMaskView{none.data(), 320, 240, 320});
    EXPECT_EQ(game.lastFrame(), frame);
    const DuelScene& s = game.scene(DisplayFacts{true, {}, 0.0});
    ASSERT_NE(s.picture, nullptr);
    EXPECT_EQ(game.calibrationView().redMaskPixels(), 0);
    EXPECT_EQ(game.calibrationView().blueMaskPixels(), 0);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), s.picture)) << "no marks: the frame as it came";
}

}  // namespace
