// Writes the benchmarks' busy frame (or, with --speckled, its speckled copy)
// as raw 320x240 RGB bytes, R first, for step_bench and its WebAssembly
// builds, which have no OpenCV to draw it.
//
// Usage: write_busy_frame OUT.rgb [--speckled]

#include <cstdio>
#include <cstring>

#include "bench/game/BusyFrames.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: write_busy_frame OUT.rgb [--speckled]\n");
        return 2;
    }
    const bool speckled = argc > 2 && std::strcmp(argv[2], "--speckled") == 0;
    const cv::Mat rgb = speckled ? camduel::bench::speckledFrameRgb() : camduel::bench::busyFrameRgb();
    std::FILE* out = std::fopen(argv[1], "wb");
    const std::size_t bytes = rgb.total() * rgb.elemSize();
    if (out == nullptr || !rgb.isContinuous() || std::fwrite(rgb.data, 1, bytes, out) != bytes ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "write_busy_frame: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
