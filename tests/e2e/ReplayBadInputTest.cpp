// camduel-replay on bad input, tried as a careful user would: broken,
// unusual and huge files, odd names, out-of-range options, output that goes
// away and signals. Each case must end in time with its documented status and
// message, and every line written before the end must be a whole JSON line.
// The fixtures are written here with OpenCV.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "Process.h"
#include "ProcessWindow.h"

namespace fs = std::filesystem;

namespace {

const cv::Scalar kGreenGrey(90, 140, 90);  // BGR, in neither player's mask
const cv::Scalar kRedBgr(0, 35, 205);

// A camera-like picture of the given size with a red player's block filling
// the same share of the picture (about a third of its width) at its left.
cv::Mat redBlockPicture(int width, int height) {
    cv::Mat bgr(height, width, CV_8UC3, kGreenGrey);
    cv::rectangle(bgr, cv::Rect(width / 16, height / 8, width / 3, height / 3), kRedBgr, cv::FILLED);
    return bgr;
}

void writeBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string pngOf(const cv::Mat& image) {
    std::vector<unsigned char> bytes;
    cv::imencode(".png", image, bytes);
    return std::string(bytes.begin(), bytes.end());
}

std::string frameName(const std::string& dir, int k, const std::string& stem = "f_") {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.png", k);
    return dir + "/" + stem + name;
}

// Frames 0..n-1 of a small sequence; frame `broken` (if any) replaced by the
// bytes `brokenBytes`.
void writeSequence(const std::string& dir, int n, int broken = -1, const std::string& brokenBytes = "") {
    for (int k = 0; k < n; ++k) {
        if (k == broken) {
            writeBytes(frameName(dir, k), brokenBytes);
        } else {
            ASSERT_TRUE(cv::imwrite(frameName(dir, k), redBlockPicture(320, 240)));
        }
    }
}

struct Case {
    const char* name;
    // Writes the fixtures into dir and returns the arguments after the program.
    std::function<std::vector<std::string>(const std::string& dir)> prepare;
    int status;
    std::string says;           // on standard error; empty: nothing at all
    int lines;                  // exact number of JSON lines; -1: not checked
    std::string redBlobs = "";  // red blob count of each line, e.g. "101"
};

// A case's preparation for a sequence of the given pictures, run headless.
std::function<std::vector<std::string>(const std::string&)> sequenceOf(std::vector<cv::Mat> pictures) {
    return [pictures](const std::string& d) {
        for (size_t k = 0; k < pictures.size(); ++k) cv::imwrite(frameName(d, int(k)), pictures[k]);
        return std::vector<std::string>{d + "/f_%04d.png", "--headless"};
    };
}

cv::Mat converted(const cv::Mat& bgr, int code) {
    cv::Mat out;
    cv::cvtColor(bgr, out, code);
    return out;
}

cv::Mat sixteenBit(const cv::Mat& bgr) {
    cv::Mat deep;
    bgr.convertTo(deep, CV_16U, 257.0);
    return deep;
}

// Every line whole and a JSON object; returns them.
std::vector<Json> wholeLines(const std::string& out) {
    EXPECT_TRUE(out.empty() || out.back() == '\n')
        << "last line cut short: ..." << out.substr(out.size() - std::min<size_t>(out.size(), 60));
    std::vector<Json> lines;
    try {
        lines = parseJsonLines(out);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not JSON lines: " << e.what();
    }
    return lines;
}

std::string redBlobCounts(const std::vector<Json>& lines) {
    std::string counts;
    for (const Json& line : lines) counts += std::to_string(int(line["redBlobs"].number));
    return counts;
}

}  // namespace

TEST(ReplayBadInputTest, EachEndsInTimeWithItsStatusAndMessage) {
    const Case cases[] = {
        {"zero-byte file",
         [](const std::string& d) {
             writeBytes(d + "/empty.avi", "");
             return std::vector<std::string>{d + "/empty.avi", "--headless"};
         },
         2, "cannot read any frame", 0},
        // A damaged stream on which OpenCV's FFmpeg reader throws rather than
        // failing the read (the program used to end on the exception).
        {"video the decoder throws on",
         [](const std::string&) {
             return std::vector<std::string>{std::string(CAMDUEL_SOURCE_DIR) + "/tests/platform/damaged-rows.avi",
                                             "--headless"};
         },
         2, "cannot read any frame", 0},
        {"truncated PNG inside a sequence",
         [](const std::string& d) {
             const std::string png = pngOf(redBlockPicture(320, 240));
             writeSequence(d, 5, 2, png.substr(0, png.size() / 2));
             return std::vector<std::string>{d + "/f_%04d.png", "--headless"};
         },
         3, "frame 2 unreadable", 2, "11"},
        {"corrupt PNG inside a sequence",
         [](const std::string& d) {
             std::string junk = pngOf(redBlockPicture(320, 240));
             for (size_t i = 40; i < junk.size(); i += 7) junk[i] = char(junk[i] ^ 0x5a);
             writeSequence(d, 4, 1, junk);
             return std::vector<std::string>{d + "/f_%04d.png", "--headless"};
         },
         3, "frame 1 unreadable", 1, "1"},
        // Large, tiny (no player), larger again: every frame at its own size.
        {"frames of different sizes in one sequence",
         sequenceOf({redBlockPicture(1920, 1080), cv::Mat(12, 16, CV_8UC3, kGreenGrey), redBlockPicture(2560, 1920),
                     cv::Mat(240, 320, CV_8UC3, kGreenGrey)}),
         0, "", 4, "1010"},
        {"1x1 picture", sequenceOf({cv::Mat(1, 1, CV_8UC3, kRedBgr)}), 0, "", 1},
        {"8000x6000 picture", sequenceOf({redBlockPicture(8000, 6000)}), 0, "", 1, "1"},
        {"greyscale PNG", sequenceOf({converted(redBlockPicture(320, 240), cv::COLOR_BGR2GRAY)}), 0, "", 1, "0"},
        {"16-bit PNG", sequenceOf({sixteenBit(redBlockPicture(320, 240)), sixteenBit(redBlockPicture(320, 240))}), 0,
         "", 2, "11"},
        {"RGBA PNG", sequenceOf({converted(redBlockPicture(320, 240), cv::COLOR_BGR2BGRA)}), 0, "", 1, "1"},
        // A sequence is read up to its first missing number; files further on
        // mean the sequence is broken, not ended.
        {"a file missing in the middle of a sequence",
         [](const std::string& d) {
             writeSequence(d, 5);
             fs::remove(frameName(d, 2));
             return std::vector<std::string>{d + "/f_%04d.png", "--headless"};
         },
         3, "frame 2 missing", 2, "11"},
        {"a sequence from 1 with a gap far on",
         [](const std::string& d) {
             writeSequence(d, 4);
             fs::remove(frameName(d, 0));
             fs::rename(frameName(d, 3), frameName(d, 40));
             return std::vector<std::string>{d + "/f_%04d.png", "--headless"};
         },
         3, "frame 3 missing", 2, "11"},
        {"a file that is no picture in the middle of a sequence",
         [](const std::string& d) {
             writeSequence(d, 4, 1, "not a picture\n");
             return std::vector<std::string>{d + "/f_%04d.png", "--headless"};
         },
         3, "frame 1 unreadable", 1, "1"},
        // Not files the pattern names: five digits where it prints four,
        // another extension, another stem.
        {"files of other patterns after a sequence's end",
         [](const std::string& d) {
             writeSequence(d, 3);
             writeBytes(d + "/f_00009.png", pngOf(redBlockPicture(320, 240)));
             writeBytes(d + "/f_0009.jpg", "x");
             writeBytes(d + "/g_0009.png", "x");
             return std::vector<std::string>{d + "/f_%04d.png", "--headless"};
         },
         0, "", 3, "111"},
        // Patterns the image-sequence reader does not take are refused with
        // the rule, before the reader could print its exception.
        {"pattern with a literal %% from an older recording",
         [](const std::string& d) {
             for (int k = 0; k < 3; ++k)
                 cv::imwrite(d + "/p_" + std::to_string(k) + "%.png", redBlockPicture(320, 240));
             return std::vector<std::string>{d + "/p_%d%%.png", "--headless"};
         },
         2,
         "is neither a file nor an image-sequence pattern: a second '%' ('%%') follows '%d'; a pattern holds one "
         "number",
         0},
        {"pattern with %i",
         [](const std::string& d) {
             return std::vector<std::string>{d + "/f_%i.png", "--headless"};
         },
         2, "'%i' cannot number the frames; a pattern holds one number, as %d or %u", 0},
        {"pattern with a two-digit width",
         [](const std::string& d) {
             writeSequence(d, 2);
             return std::vector<std::string>{d + "/f_%10d.png", "--headless"};
         },
         2, "'%10d' cannot number the frames", 0},
        {"a directory",
         [](const std::string& d) {
             return std::vector<std::string>{d, "--headless"};
         },
         2, "is not a regular file", 0},
        {"names with spaces and non-ASCII characters",
         [](const std::string& d) {
             const std::string folder = d + "/my frames \xc3\xbc";
             fs::create_directories(folder);
             for (int k = 0; k < 3; ++k) cv::imwrite(frameName(folder, k, "f \xc3\xa9 "), redBlockPicture(320, 240));
             return std::vector<std::string>{folder + "/f \xc3\xa9 %04d.png", "--headless"};
         },
         0, "", 3, "111"},
        {"video cut off mid-file",
         [](const std::string& d) {
             {
                 cv::VideoWriter video(d + "/whole.avi", cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30,
                                       cv::Size(320, 240));
                 for (int k = 0; k < 30; ++k) video.write(redBlockPicture(320, 240));
             }
             const std::string bytes = readFile(d + "/whole.avi");
             writeBytes(d + "/cut.avi", bytes.substr(0, bytes.size() / 2));
             return std::vector<std::string>{d + "/cut.avi", "--headless"};
         },
         3, "frame 14 unreadable (30 announced)", 14, "11111111111111"},
        {"--frames 0",
         [](const std::string&) {
             return std::vector<std::string>{"--demo", "--headless", "--frames", "0"};
         },
         2, "--frames needs a whole number of at least 1", 0},
        {"--frames huge on a short input",
         [](const std::string& d) {
             writeSequence(d, 3);
             return std::vector<std::string>{d + "/f_%04d.png", "--headless", "--frames", "1000000000"};
         },
         0, "", 3},
        {"--frames past the largest number",
         [](const std::string&) {
             return std::vector<std::string>{"--demo", "--headless", "--frames", "99999999999"};
         },
         2, "--frames", 0},
        {"--fps at its lower limit",
         [](const std::string&) {
             return std::vector<std::string>{"--demo", "--headless", "--frames", "3", "--fps", "1"};
         },
         0, "", 3},
        {"--fps at its upper limit",
         [](const std::string&) {
             return std::vector<std::string>{"--demo", "--headless", "--frames", "3", "--fps", "1000"};
         },
         0, "", 3},
        {"--fps past its upper limit",
         [](const std::string&) {
             return std::vector<std::string>{"--demo", "--fps", "1000.5"};
         },
         2, "--fps needs a number from 1 to 1000", 0},
        {"--fps zero",
         [](const std::string&) {
             return std::vector<std::string>{"--demo", "--fps", "0"};
         },
         2, "--fps needs a number from 1 to 1000", 0},
        {"--fps not a number",
         [](const std::string&) {
             return std::vector<std::string>{"--demo", "--fps", "nan"};
         },
         2, "--fps needs a number from 1 to 1000", 0},
        {"snapshot into a folder that does not exist",
         [](const std::string& d) {
             return std::vector<std::string>{"--demo", "--snapshot", "3:" + d + "/missing/shot.png"};
         },
         2, "does not exist", 0},
        {"snapshot into a file, not a folder",
         [](const std::string& d) {
             writeBytes(d + "/plain", "x");
             return std::vector<std::string>{"--demo", "--snapshot", "3:" + d + "/plain/shot.png"};
         },
         2, "does not exist", 0},
        {"snapshot with no image writer for its extension",
         [](const std::string& d) {
             return std::vector<std::string>{"--demo", "--snapshot", "3:" + d + "/shot.xyz"};
         },
         2, "no image writer", 0},
        {"repeated options: the last one counts",
         [](const std::string&) {
             return std::vector<std::string>{"--demo",   "--demo", "--headless", "--headless", "--frames", "7",
                                             "--frames", "4",      "--fps",      "5",          "--fps",    "20"};
         },
         0, "", 4},
        {"repeated input",
         [](const std::string& d) {
             writeSequence(d, 1);
             return std::vector<std::string>{d + "/f_%04d.png", d + "/f_%04d.png", "--headless"};
         },
         2, "more than one input", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, out;
        const std::vector<std::string> args = c.prepare(dir.path);
        std::vector<std::string> argv = {REPLAY_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        Process replay(argv, CAMDUEL_SOURCE_DIR, out.path, {{"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(replay.wait(std::chrono::seconds(60))) << "still running after a minute";
        EXPECT_EQ(replay.termSignal, 0) << "ended by a signal";
        EXPECT_EQ(replay.exitStatus, c.status) << replay.err();
        const std::string err = replay.err();
        EXPECT_EQ(err.find("OpenCV("), std::string::npos) << "an OpenCV exception reached the player: " << err;
        if (c.says.empty()) {
            EXPECT_EQ(err.find("camduel-replay:"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find("camduel-replay: "), std::string::npos) << err;
            EXPECT_NE(err.find(c.says), std::string::npos) << err;
        }
        const std::vector<Json> lines = wholeLines(replay.out());
        if (c.lines >= 0) {
            EXPECT_EQ(int(lines.size()), c.lines);
        }
        if (!c.redBlobs.empty()) {
            EXPECT_EQ(redBlobCounts(lines), c.redBlobs);
        }
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["frame"].number, double(i));
    }
}

// --help documents every status the cases above end with.
TEST(ReplayBadInputTest, HelpListsEveryExitStatus) {
    auto [help, status] = runCommand({REPLAY_BIN, "--help"});
    EXPECT_EQ(status, 0);
    const std::string paragraph = help.substr(help.find("Exit status:"));
    for (const char* words : {"0 when the input was replayed", "2 for bad arguments", "1 when a", "3 when a frame",
                              "frame N unreadable", "frame N missing", "130 and 143", "last value"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
    EXPECT_NE(paragraph.find("SIGTERM"), std::string::npos);
}

// Output that goes away: a reader that stops after one line, and a full disk.
// The run ends at once with status 1, quietly for the closed pipe.
TEST(ReplayBadInputTest, OutputThatCannotBeWrittenEndsTheRun) {
    struct OutputCase {
        const char* name;
        const char* redirect;  // bash text after the command
        std::string says;      // on standard error; empty: nothing
    } cases[] = {
        {"reader gone after one line", "| head -n 1 > \"$1/head.txt\"; echo \"status ${PIPESTATUS[0]}\" >&2", ""},
        {"full disk", "> /dev/full; echo \"status $?\" >&2",
         "cannot write to standard output: No space left on device"},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        const std::string script = "\"$0\" --demo --headless --frames 1000000000 " + std::string(c.redirect);
        Process shell({"bash", "-c", script, REPLAY_BIN, out.path}, CAMDUEL_SOURCE_DIR, out.path,
                      {{"SDL_AUDIODRIVER", "dummy"}});
        if (!shell.wait(hangLimit)) {
            // The replay is the shell's child; end it too before failing.
            std::system(("pkill -KILL -P " + std::to_string(shell.pid)).c_str());
            FAIL() << "the replay went on writing into nothing";
        }
        const std::string err = shell.err();
        EXPECT_NE(err.find("status 1\n"), std::string::npos) << err;
        if (c.says.empty()) {
            EXPECT_EQ(err.find("camduel-replay:"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find("camduel-replay: " + c.says), std::string::npos) << err;
        }
    }
}

// Interrupt and terminate in the middle of a headless run: the run ends with
// 128 + the signal, says so, and every line written is whole.
TEST(ReplayBadInputTest, SignalsLeaveOnlyWholeLines) {
    struct SignalCase {
        const char* name;
        int signal;
        int status;
        const char* says;
    } cases[] = {
        {"SIGINT", SIGINT, 130, "camduel-replay: interrupted after "},
        {"SIGTERM", SIGTERM, 143, "camduel-replay: terminated after "},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        Process replay({REPLAY_BIN, "--demo", "--headless", "--frames", "1000000000"}, CAMDUEL_SOURCE_DIR, out.path,
                       {{"SDL_AUDIODRIVER", "dummy"}});
        // Let it write a good number of lines, then signal mid-stream.
        ASSERT_TRUE(waitUntil([&] {
            const std::string sofar = replay.out();
            return std::count(sofar.begin(), sofar.end(), '\n') >= 100 || !replay.running();
        }));
        ASSERT_TRUE(replay.running()) << "the endless run ended by itself\n" << replay.err();
        kill(replay.pid, c.signal);
        ASSERT_TRUE(replay.wait(hangLimit));
        EXPECT_EQ(replay.exitStatus, c.status);
        EXPECT_NE(replay.err().find(c.says), std::string::npos) << replay.err();
        const std::vector<Json> lines = wholeLines(replay.out());
        EXPECT_GE(lines.size(), 100u);
        for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i]["frame"].number, double(i));
    }
}

// Snapshots that are not written: the replay ended by Escape or by closing
// the window before the frame came, or the file cannot be written whole (a
// file size limit, and a full 8 KiB filesystem where mounting one is allowed). Each is reported and ends with
// status 1, and no partial picture is left at the snapshot's name.
TEST(ReplayWindowTest, SnapshotsNotWrittenAreReported) {
    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0') GTEST_SKIP() << "needs an X display";
    struct WindowCase {
        const char* name;
        int frame;                            // the snapshot's frame
        std::vector<std::string> endCommand;  // run with the window's id for ID; empty: none
        std::string says;
        bool smallFilesystem = false;  // the snapshot's folder an 8 KiB tmpfs
    } cases[] = {
        {"Escape before the frame",
         100000,
         {"xdotool", "key", "--window", "ID", "Escape"},
         "Escape ended the replay before frame 100000"},
        {"window closed before the frame",
         100000,
         {XWIN_BIN, "close", "ID"},
         "the window was closed before frame 100000"},
        {"file size limit", 2, {}, "cannot write snapshot"},
        {"full filesystem", 2, {}, "No space left on device", true},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, out;
        const std::string shot = dir.path + "/shot.png";
        if (c.smallFilesystem &&
            std::system(("mount -t tmpfs -o size=8k tmpfs '" + dir.path + "' 2>/dev/null").c_str()) != 0) {
            std::printf("[  NOTE    ] %s: cannot mount a small tmpfs here; case left out\n", c.name);
            continue;
        }
        struct Unmount {
            std::string path;
            ~Unmount() {
                if (!path.empty()) std::system(("umount '" + path + "'").c_str());
            }
        } unmount{c.smallFilesystem ? dir.path : std::string()};
        // A file size limit makes writes past 4 KiB fail (EFBIG) rather than
        // end the program, as SIGXFSZ is ignored.
        const std::string limit = std::string(c.name) == "file size limit" ? "ulimit -f 4; " : "";
        const std::string script = "trap '' XFSZ; " + limit + "exec \"$0\" --demo --fps 30 --frames " +
                                   std::to_string(c.frame + 3) + " --snapshot " + std::to_string(c.frame) + ":\"$1\"";
        Process replay({"bash", "-c", script, REPLAY_BIN, shot}, CAMDUEL_SOURCE_DIR, out.path,
                       {{"SDL_AUDIODRIVER", "dummy"}});
        if (!c.endCommand.empty()) {
            // bash execs the replay, so the window is made by the same process.
            const std::string id = windowOf(replay);
            ASSERT_FALSE(id.empty()) << "no window\n" << replay.err();
            std::vector<std::string> command = c.endCommand;
            for (std::string& word : command)
                if (word == "ID") word = id;
            EXPECT_EQ(runCommand(command).second, 0);
        }
        ASSERT_TRUE(replay.wait(hangLimit));
        EXPECT_EQ(replay.exitStatus, 1) << replay.err();
        EXPECT_NE(replay.err().find(c.says), std::string::npos) << replay.err();
        EXPECT_FALSE(fs::exists(shot)) << "a snapshot file was left";
        for (const auto& entry : fs::directory_iterator(dir.path)) ADD_FAILURE() << "left behind: " << entry.path();
    }
}
