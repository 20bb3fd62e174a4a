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

#include <string>

namespace camduel {

// A pattern the recorder accepts: exactly one integer conversion (%d with
// optional zero flag and width) in the file name part, any other '%' written
// as "%%", and a name ending in ".png".
[[nodiscard]] bool isRecordPattern(const std::string& pattern);

// The file name of frame `index` of a pattern isRecordPattern accepts.
[[nodiscard]] std::string recordFileName(const std::string& pattern, int index);

class FrameRecorder {
public:
    explicit FrameRecorder(std::string pattern);

    // Writes a width x height RGB frame as the next file, creating the folder
    // first if needed. False when this or an earlier write failed; nothing is
    // written after a failure.
    bool record(const unsigned char* rgb, int width, int height);

    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] int framesWritten() const { return written; }

private:
    bool makeFolder(const std::string& file, std::string& why);
    bool writeFile(const std::string& file, const unsigned char* rgb, int width, int height, std::string& why);

    std::string pattern;
    int written = 0;
    bool failed_ = false;
    bool folderReady = false;  // the files' folder exists
};

}  // namespace camduel
