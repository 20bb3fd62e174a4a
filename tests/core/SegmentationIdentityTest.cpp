// The vectorised segmentation against the rules as written: six strict float
// comparisons per rule in order, the first failure ending the test, masks of
// three bytes per pixel (the game's one-byte masks hold their first byte).
// Every variant the CPU runs is forced in turn, and every kernel is run, and
// all must give the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/ColourRule.h"
#include "core/DuelGame.h"
#include "core/RuleSegmentation.h"
#include "reference/LiteralSteps.h"
#include "tests/core/KernelChecks.h"
#include "tests/lib/GameTestAccess.h"

using namespace camduel;
using namespace camduel::core;
using namespace camduel::core::rule_segmentation;
using namespace camduel::reference;

namespace {

// Runs the body with each kernel the segmentation has: dispatched (once per
// variant forced, as above), the table loop and the byte shuffles.
template <class Body>
void forEachKernel(Body body) {
    forEachVariant([&] { body(Kernel::dispatched); });
    for (Kernel kernel : {Kernel::tables, Kernel::byteShuffles}) {
        SCOPED_TRACE(kernel == Kernel::tables ? "table kernel" : "byte-shuffle kernel");
        body(kernel);
    }
}

// Offsets that put a bound on every whole number from -2 to 258, plus NaN,
// the infinities, fractions and huge values.
std::vector<float> sweepOffsets(int base) {
    std::vector<float> offsets;
    for (int bound = -2; bound <= 258; ++bound) offsets.push_back(static_cast<float>(bound - base));
    const float inf = std::numeric_limits<float>::infinity();
    for (float special : {std::nanf(""), inf, -inf, 0.5f, -0.5f, 0.25f, 2.75f, -3.1f, 1e9f, -1e9f, 1e-30f})
        offsets.push_back(special);
    return offsets;
}

}  // namespace

TEST(SegmentationIdentity, VariantsAreTheScalarOneAndVectorOnes) {
    const std::vector<int64_t> variants = runnableVariants();
    ASSERT_GE(variants.size(), 1u);
    for (int64_t v : variants) EXPECT_STRNE(variantName(v), "Unknown");
    // The table-driven scalar loop is always there, so the sweeps below cover it.
    EXPECT_TRUE(std::any_of(variants.begin(), variants.end(), isTableVariant));
}

// For each rule and channel, every pair of upper and lower bound: all 256
// channel values (the other channels at values the rule passes) give the
// literal verdict in both outputs of both rules. The literal masks of one
// upper bound's row of pairs are worked out once and every kernel is held
// to them.
TEST(SegmentationIdentity, EveryBoundPairOfEveryChannel) {
    constexpr int pixelCount = 259;  // not a multiple of any vector width: the tail runs too
    constexpr size_t maskBytes = 3 * pixelCount;
    for (int rule = 0; rule < 2; ++rule) {
        const int* base = rule == 0 ? colour_rule::redBase : colour_rule::blueBase;
        const unsigned char passing[2][3] = {{150, 50, 0}, {20, 60, 200}};
        for (int c = 0; c < 3; ++c) {
            std::vector<unsigned char> rgb(maskBytes);
            for (int i = 0; i < pixelCount; ++i) {
                for (int k = 0; k < 3; ++k) rgb[3 * i + k] = passing[rule][k];
                rgb[3 * i + c] = static_cast<unsigned char>(i);
            }
            const std::vector<float> uppers = sweepOffsets(base[c]), lowers = sweepOffsets(base[c + 3]);
            // Both rules' offsets for one pair of bounds on this rule's channel.
            struct Pair {
                float redAdj[6] = {0, 0, 0, 0, 0, 0}, bluAdj[6] = {0, 0, 0, 0, 0, 0};
            };
            std::vector<Pair> row(lowers.size());
            std::vector<unsigned char> wantRed(maskBytes * lowers.size()), wantBlue(maskBytes * lowers.size());
            std::vector<unsigned char> redGrey(pixelCount), blueGrey(pixelCount);
            std::vector<unsigned char> redRgb(maskBytes), blueRgb(maskBytes);
            int mismatches = 0;
            for (float upper : uppers) {
                for (size_t j = 0; j < lowers.size(); ++j) {
                    float* adj = rule == 0 ? row[j].redAdj : row[j].bluAdj;
                    adj[c] = upper;
                    adj[c + 3] = lowers[j];
                    literalMasks(rgb.data(), pixelCount, row[j].redAdj, row[j].bluAdj, &wantRed[maskBytes * j],
                                 &wantBlue[maskBytes * j]);
                }
                forEachKernel([&](Kernel kernel) {
                    for (size_t j = 0; j < lowers.size(); ++j) {
                        segmentWith(kernel, rgb.data(), pixelCount,
                                    rangesOf(colour_rule::ColourRule(colour_rule::redBase, row[j].redAdj)),
                                    rangesOf(colour_rule::ColourRule(colour_rule::blueBase, row[j].bluAdj)),
                                    Outputs{redGrey.data(), blueGrey.data(), redRgb.data(), blueRgb.data()});
                        const unsigned char* red = &wantRed[maskBytes * j];
                        const unsigned char* blue = &wantBlue[maskBytes * j];
                        bool same = std::memcmp(red, redRgb.data(), maskBytes) == 0 &&
                                    std::memcmp(blue, blueRgb.data(), maskBytes) == 0;
                        for (int i = 0; i < pixelCount; ++i)
                            same = same && redGrey[i] == red[3 * i] && blueGrey[i] == blue[3 * i];
                        if (!same && ++mismatches <= 5)
                            ADD_FAILURE()
                                << "rule " << rule << " channel " << c << " offsets " << upper << ", " << lowers[j];
                    }
                });
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

// Whole frames through the game's own segmentFrame against the literal
// masks: random pixels, pixels crowded around the bounds, and random offsets
// (steps of 5, fractions and the odd NaN or infinity); frames given
// contiguous and with padded rows.
TEST(SegmentationIdentity, RandomAndBoundaryFramesMatchTheLiteralPipeline) {
    DuelGame game;
    constexpr int width = DuelGame::frameWidth, height = DuelGame::frameHeight;
    constexpr int pixelCount = DuelGame::framePixels;
    constexpr int frameBytes = 3 * pixelCount;
    constexpr int paddedStride = 3 * width + 7;

    std::mt19937 rng(1234);
    std::vector<unsigned char> frame(frameBytes), wantRed(frameBytes), wantBlue(frameBytes);
    std::vector<unsigned char> padded(static_cast<size_t>(paddedStride) * height);
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {std::nanf(""), inf, -inf, 0.5f, -2.5f, 1.0e-3f};

    constexpr int frames = 60;
    for (int f = 0; f < frames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        float* adjs[2] = {GameTestAccess::offsets(GameTestAccess::red(game)).data(),
                          GameTestAccess::offsets(GameTestAccess::blue(game)).data()};
        for (float* adj : adjs) {
            for (int k = 0; k < 6; ++k) {
                const int pick = static_cast<int>(rng() % 20);
                adj[k] = pick < 12   ? 5.0f * (static_cast<int>(rng() % 21) - 10)
                         : pick < 19 ? static_cast<float>(static_cast<int>(rng() % 401) - 200) / 8.0f
                                     : specials[rng() % 6];
            }
        }
        // Bounds of this frame's rules, to crowd pixels around them.
        std::vector<int> near[3];
        for (int rule = 0; rule < 2; ++rule) {
            for (int k = 0; k < 6; ++k) {
                const float b = colour_rule::bound(rule ? colour_rule::blueBase : colour_rule::redBase,
                                                   (rule ? game.blue() : game.red()).offsets().data(), k);
                if (std::isfinite(b)) {
                    for (int d = -1; d <= 1; ++d) near[k % 3].push_back(std::clamp(static_cast<int>(b) + d, 0, 255));
                }
            }
        }
        const bool crowded = f % 2 == 1;
        for (int i = 0; i < frameBytes; ++i) {
            const std::vector<int>& n = near[i % 3];
            frame[i] =
                static_cast<unsigned char>(crowded && !n.empty() && rng() % 4 != 0 ? n[rng() % n.size()] : rng() % 256);
        }
        for (int y = 0; y < height; ++y)
            std::memcpy(&padded[static_cast<size_t>(paddedStride) * y], &frame[3 * width * y], 3 * width);

        literalMasks(frame.data(), pixelCount, game.red().offsets().data(), game.blue().offsets().data(),
                     wantRed.data(), wantBlue.data());

        forEachVariant([&] {
            for (const RgbView view : {RgbView{frame.data(), width, height, 3 * width},
                                       RgbView{padded.data(), width, height, paddedStride}}) {
                SCOPED_TRACE("row stride " + std::to_string(view.rowStride));
                std::vector<std::uint8_t>& redMask = GameTestAccess::mask(GameTestAccess::red(game));
                std::vector<std::uint8_t>& blueMask = GameTestAccess::mask(GameTestAccess::blue(game));
                std::fill(redMask.begin(), redMask.end(), 7);
                std::fill(blueMask.begin(), blueMask.end(), 7);
                game.segmentFrame(view);
                int mismatches = 0;
                for (int i = 0; i < pixelCount; ++i)
                    mismatches += redMask[i] != wantRed[3 * i] || blueMask[i] != wantBlue[3 * i];
                EXPECT_EQ(mismatches, 0);
                // The same into the caller's buffers, the game left as it is.
                std::vector<std::uint8_t> redOwn(pixelCount, 7), blueOwn(pixelCount, 7);
                std::fill(redMask.begin(), redMask.end(), 9);
                game.segmentInto(view, redOwn.data(), blueOwn.data());
                mismatches = 0;
                for (int i = 0; i < pixelCount; ++i)
                    mismatches += redOwn[i] != wantRed[3 * i] || blueOwn[i] != wantBlue[3 * i] || redMask[i] != 9;
                EXPECT_EQ(mismatches, 0);
            }
        });
        // The kernels the dispatch does not choose natively, on the whole
        // frame at once and row by row (as a padded frame is segmented).
        const ChannelRanges red = rangesOf(game.red().rule());
        const ChannelRanges blue = rangesOf(game.blue().rule());
        for (Kernel kernel : {Kernel::tables, Kernel::byteShuffles}) {
            for (bool byRows : {false, true}) {
                SCOPED_TRACE(std::string(kernel == Kernel::tables ? "table kernel" : "byte-shuffle kernel") +
                             (byRows ? ", by rows" : ", whole frame"));
                std::vector<unsigned char> redGrey(pixelCount, 7), blueGrey(pixelCount, 7);
                for (int y = 0; y < (byRows ? height : 1); ++y) {
                    const int first = byRows ? y * width : 0, count = byRows ? width : pixelCount;
                    segmentWith(kernel, frame.data() + 3 * first, count, red, blue,
                                Outputs{redGrey.data() + first, blueGrey.data() + first, nullptr, nullptr});
                }
                int mismatches = 0;
                for (int i = 0; i < pixelCount; ++i)
                    mismatches += redGrey[i] != wantRed[3 * i] || blueGrey[i] != wantBlue[3 * i];
                EXPECT_EQ(mismatches, 0);
            }
        }
    }
}
