#pragma once

// Where the replayed camera frames come from: the recording named on the
// command line or the built-in demo.

#include <memory>
#include <optional>

#include "platform/FrameSource.h"
#include "replay/ReplayOptions.h"

namespace camduel {

// Checks that a recording opens and yields a first frame, so a bad path is
// reported as such instead of as a missing camera. Empty when it is readable.
[[nodiscard]] std::optional<ReplayFailure> probeInput(const std::string& input);

// Checks that the live camera named by --camera opens, so that a bad device
// is refused before the window opens. Empty when it opens.
[[nodiscard]] std::optional<ReplayFailure> probeCamera(const std::string& device);

// Checks every --snapshot target before the replay starts: its folder must
// exist and be writable, and OpenCV must have an image writer for its
// extension. Empty when all can be written.
[[nodiscard]] std::optional<ReplayFailure> checkSnapshotTargets(const ReplayOptions& options);

// Checks that no file the --record pattern names for any frame number is in
// its folder already (folders there do not count), so a recording never
// replaces older frames or mixes with them. The failure names the
// lowest-numbered such file in one line. Empty without --record or when
// nothing is in the way.
[[nodiscard]] std::optional<ReplayFailure> checkRecordTarget(const ReplayOptions& options);

// The source for the options' input. Paced: frames at the input's rate (the
// demo and image sequences at options.fps), as a camera would deliver them;
// otherwise each frame as soon as it is asked for.
[[nodiscard]] std::unique_ptr<platform::FrameSource> makeReplaySource(const ReplayOptions& options, bool paced);

}  // namespace camduel
