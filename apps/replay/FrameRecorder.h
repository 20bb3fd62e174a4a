#pragma once

// Recording a session: every camera frame the game processes, as the game
// received it (the grabber's RGB pixels), written losslessly as the next PNG
// file of a printf pattern such as 'session/f_%05d.png', numbered from 0, so
// that the replay tool reads the files back as an image sequence.
//
// Each file is written under a temporary name in its own folder and renamed
// into place, so a failure never leaves a half-written frame under a name the
// sequence reader would pick up, and files already written stay as they are.
// The first failure is reported on standard error in one line; recording
// stops there, and the tool's exit status tells the rest.

#include <optional>
#include <string>

#include "platform/FileNames.h"

namespace camduel {

// Why the recorder cannot take `pattern`, in words that follow "--record: ";
// empty when it can. It takes a pattern the image-sequence reader reads back
// (FileNames.h), numbered in the file name, so that every frame goes to one
// folder, and ending in ".png" as written (the files are PNG).
[[nodiscard]] std::string recordPatternProblem(const std::string& pattern);

// The lowest-numbered file already in the folder of a pattern the recorder
// takes that the pattern names for some frame number; empty when there is
// none. A recording there would replace that file or be replayed mixed with
// it, so the tool refuses to start one.
[[nodiscard]] std::string fileInTheWayOfRecording(const std::string& pattern);

class FrameRecorder {
public:
    // pattern: one that recordPatternProblem has no problem with.
    explicit FrameRecorder(const std::string& pattern);

    // Writes a width x height RGB frame as the next file, creating the folder
    // first if needed. False when this or an earlier write failed; nothing is
    // written after a failure.
    bool record(const unsigned char* rgb, int width, int height);

    [[nodiscard]] bool failed() const { return failed_; }

private:
    bool makeFolder(const std::string& file, std::string& why);
    bool writeFile(const std::string& file, const unsigned char* rgb, int width, int height, std::string& why);

    std::optional<platform::SequencePattern> pattern;
    int written = 0;
    bool failed_ = false;
    bool folderReady = false;  // the files' folder exists
};

}  // namespace camduel
