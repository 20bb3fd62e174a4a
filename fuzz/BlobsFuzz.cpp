// Fuzz target: the blob search and the aim step on arbitrary masks of
// arbitrary size, with arbitrary area bounds and search flags.
//
// Input: width and height (2 bytes each, 1 to 640 and 1 to 480), the two area
// bounds (2 bytes each, signed), one flag byte (bit 0 holes, bit 1
// approximation, bit 2 short outlines kept aside), then the mask bytes (any
// non-zero byte is foreground), repeated when the input runs short.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/Aim.h"
#include "fuzz/Invariants.h"
#include "vision/ContourFinder.h"
#include "vision/Images.h"

using namespace camduel;
using namespace camduel::fuzz;

namespace {

// One finder and one set of aim lists for the whole run, as a game keeps
// them from frame to frame.
struct Searcher {
    vision::ContourFinder finder;
    std::vector<vision::Blob> kept, dropped;
    core::AimBuffers buffers;
};

Searcher& searcher() {
    static Searcher* instance = new Searcher();
    return *instance;
}

void runOne(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    const int width = 1 + static_cast<int>(in.u16() % 640);
    const int height = 1 + static_cast<int>(in.u16() % 480);
    const int minArea = static_cast<int16_t>(in.u16());
    const int maxArea = static_cast<int16_t>(in.u16());
    const unsigned char flags = in.byte();

    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    in.fill(pixels.data(), pixels.size());
    vision::GrayscaleImage mask;
    mask.allocate(width, height);
    mask.setFromPixels(pixels.data(), width, height);

    Searcher& search = searcher();
    const bool calibrating = (flags & 4) != 0;
    vision::ContourFinder& finder = search.finder;
    const int found = finder.findBlobs(mask, minArea, maxArea, gameMaxBlobs, (flags & 1) != 0, (flags & 2) != 0);
    require(found == static_cast<int>(finder.blobs.size()), "findBlobs returns the number of records");
    require(finder.blobCount == found, "blobCount equals the number of records");
    checkBlobRecords(finder.blobs, minArea, maxArea, gameMaxBlobs);

    const framework::Point aim =
        core::findAim(finder.blobs, search.kept, calibrating ? &search.dropped : nullptr, search.buffers);
    checkAfterAim(search.kept, aim, gameMinOutlinePoints);
    if (calibrating) {
        require(search.kept.size() + search.dropped.size() == finder.blobs.size(), "every blob kept or set aside");
        for (const vision::Blob& dropped : search.dropped)
            require(dropped.points.size() < static_cast<size_t>(gameMinOutlinePoints),
                    "only short outlines are dropped");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return runGuarded([&] { runOne(data, size); });
}
