#pragma once

// Checked writing of output files and streams.
//
// Provides: a write of a whole buffer to a descriptor that retries short and
// interrupted writes and reports the first failure; and replacing a file by
// a complete new version, so that a reader (or a crash) never sees a partly
// written file at its name.
// Relies on: POSIX open, write, fsync and rename.
// Limits on Linux: the replacement is atomic only within one filesystem; the
// temporary file is made in the target's own folder for that reason, and is
// left behind if the process is killed between creating and renaming it.

#include <cstddef>
#include <string>
#include <string_view>

namespace camduel::platform {

// False at the first failed write, with errno set.
[[nodiscard]] bool writeAll(int fd, const char* data, std::size_t size);

// Whether replaceFile waits for the data to reach the disk before the
// rename: a file kept on its own (a snapshot) is synced; the frames of a
// recording, written one after another while the game runs, are not, so the
// game never waits on the disk; a crash may then lose the last frames, but a
// name never shows a partial file.
enum class Sync { ToDisk, No };

// Writes `bytes` to a temporary file beside `path`, then renames it to
// `path`. Empty on success, otherwise why it failed; `path` is then untouched
// and the temporary file removed.
[[nodiscard]] std::string replaceFile(const std::string& path, std::string_view bytes, Sync sync = Sync::ToDisk);

}  // namespace camduel::platform
