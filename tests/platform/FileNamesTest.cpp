// The image-sequence pattern rule: it takes exactly the patterns OpenCV's
// image-sequence reader opens (checked against the real reader on files
// written here), names each number's file as printf does, and recognises a
// file name only when the pattern prints it for some number.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "platform/FileNames.h"

using namespace camduel::platform;

namespace {

// Owns a fresh folder under /tmp for one scope and removes it with everything written inside. path
// stays empty when mkdtemp fails, so each test asserts that it is not empty before writing files.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X in place, so this must be a writable array and not a
        // pointer to a string literal.
        char name[] = "/tmp/camduel-names-XXXXXX";
        if (mkdtemp(name) != nullptr) path = name;
    }
    ~TempFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;
};

// Each pattern is judged twice, by parseSequencePattern and by OpenCV's reader on real files, and
// both verdicts must match the table. A row whose problem is empty is expected to be taken by
// both.
TEST(SequencePatternTest, TakesWhatTheSequenceReaderOpens) {
    struct Case {
        const char* pattern;
        const char* problem;  // empty: taken
        const char* number7;  // the path of number 7 when taken
    } cases[] = {
        {"f_%d.png", "", "f_7.png"},
        {"f_%05d.png", "", "f_00007.png"},
        {"f_%5d.png", "", "f_    7.png"},
        {"f_%9d.png", "", "f_        7.png"},
        {"f_%0d.png", "", "f_7.png"},
        {"f_%01d.png", "", "f_7.png"},
        {"f_%u.png", "", "f_7.png"},
        {"f_%03u.png", "", "f_007.png"},
        {"%d.png", "", "7.png"},
        {"f_%d", "", "f_7"},
        {"f_%d.bmp", "", "f_7.bmp"},
        {"f_%d.PNG", "", "f_7.PNG"},
        {"f.png", "no '%' for the frame number", ""},
        {"f_%i.png", "'%i' cannot number the frames", ""},
        {"f_%x.png", "'%x' cannot number the frames", ""},
        {"f_%10d.png", "'%10d' cannot number the frames", ""},
        {"f_%010d.png", "'%010d' cannot number the frames", ""},
        {"f_%00d.png", "'%00d' cannot number the frames", ""},
        {"f_%-3d.png", "'%-3d' cannot number the frames", ""},
        {"f_%+d.png", "'%+d' cannot number the frames", ""},
        {"f_% d.png", "'% d' cannot number the frames", ""},
        {"f_%.3d.png", "'%.3d' cannot number the frames", ""},
        {"f_%ld.png", "'%ld' cannot number the frames", ""},
        {"x%%_%d.png", "'%%' cannot number the frames", ""},
        {"p_%d%%.png", "a second '%' ('%%') follows '%d'", ""},
        {"f_%d_%d.png", "a second '%' ('%d') follows '%d'", ""},
    };
    // The reader logs every pattern it refuses.
    const cv::utils::logging::LogLevel logLevel = cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string problem;
        const std::optional<SequencePattern> pattern = parseSequencePattern(c.pattern, &problem);
        const bool taken = std::string(c.problem).empty();
        EXPECT_EQ(pattern.has_value(), taken);
        // A refusal's message is the table's problem, then "; " and the shared rule text; a
        // pattern that is taken must leave problem empty.
        EXPECT_EQ(problem, taken ? "" : std::string(c.problem) + "; " + sequencePatternRule);
        if (pattern) {
            EXPECT_EQ(pattern->pathOf(7), c.number7);
        }

        // The reader on three PNG files named as printf names them (any
        // extension: the reader looks at the contents). A %ld pattern gets
        // the names of its %d form, as printf cannot fill it with an int.
        TempFolder folder;
        // A new folder for each pattern keeps the reader from finding files written for an earlier
        // one.
        ASSERT_FALSE(folder.path.empty());
        const std::string printable = std::string(c.pattern) == "f_%ld.png" ? "f_%d.png" : c.pattern;
        std::vector<unsigned char> png;
        // Encoded once in memory because imwrite would choose the format from the extension, and a
        // pattern such as f_%d has none.
        ASSERT_TRUE(cv::imencode(".png", cv::Mat(4, 4, CV_8UC3, cv::Scalar(1, 2, 3)), png));
        for (int k = 0; k < 3; ++k) {
            char name[256];
            // k is passed twice for f_%d_%d.png, which consumes two numbers; printf ignores the
            // surplus argument for the other patterns. With k = 1 that pattern names f_1_1.png,
            // and f_%05d.png names f_00001.png.
            std::snprintf(name, sizeof name, printable.c_str(), k, k);
            std::ofstream(folder.path + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        cv::VideoCapture reader;
        bool opened = false;
        try {
            // The reader gets the table's own pattern, not printable, so %ld itself is what it
            // judges. A throw counts as a refusal, just like a false return.
            opened = reader.open(folder.path + "/" + c.pattern, cv::CAP_IMAGES);
        } catch (const cv::Exception&) {
            opened = false;
        }
        EXPECT_EQ(opened, taken) << "the sequence reader " << (opened ? "opens" : "refuses") << " it";
    }
    // The log level is shared by the whole process, so the one saved before the loop goes back for
    // the tests that follow.
    cv::utils::logging::setLogLevel(logLevel);
}

// The width in %05d is a minimum: 123456 prints in full and is recognised, while 0007 is too short
// and 000007 has a zero that printf would not write. 2147483647 is the largest int, so 2147483648
// must give no number instead of wrapping round.
TEST(SequencePatternTest, NamesOnlyWhatThePatternPrints) {
    struct Case {
        const char* pattern;
        const char* name;
        std::optional<int> number;
    } cases[] = {
        {"s/f_%05d.png", "f_00007.png", 7},
        {"s/f_%05d.png", "f_123456.png", 123456},
        {"s/f_%05d.png", "f_2147483647.png", INT_MAX},
        {"s/f_%05d.png", "f_2147483648.png", std::nullopt},
        {"s/f_%05d.png", "f_99999999999.png", std::nullopt},
        {"s/f_%05d.png", "f_0007.png", std::nullopt},
        {"s/f_%05d.png", "f_000007.png", std::nullopt},
        {"s/f_%05d.png", "f_-0001.png", std::nullopt},
        {"s/f_%05d.png", "f_+0001.png", std::nullopt},
        {"s/f_%05d.png", "f_ 0007.png", std::nullopt},
        {"s/f_%05d.png", "f_00007.PNG", std::nullopt},
        {"s/f_%05d.png", "g_00007.png", std::nullopt},
        {"s/f_%05d.png", "f_.png", std::nullopt},
        {"s/f_%05d.png", "f_00007.png.tmp", std::nullopt},
        {"f_%d.png", "f_0.png", 0},
        {"f_%d.png", "f_10.png", 10},
        {"f_%d.png", "f_00.png", std::nullopt},
        {"f_%d.png", "f_007.png", std::nullopt},
        {"f_%3d.png", "f_  7.png", 7},
        {"f_%3d.png", "f_1234.png", 1234},
        {"f_%3d.png", "f_007.png", std::nullopt},
        {"f_%3d.png", "f_   7.png", std::nullopt},
        {"f_%03u.png", "f_007.png", 7},
        {"%d", "12", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        const std::optional<SequencePattern> pattern = parseSequencePattern(c.pattern);
        ASSERT_TRUE(pattern.has_value());
        EXPECT_EQ(pattern->numberOfName(c.name), c.number);
        // The way back for each recognised name: number 7 in s/f_%05d.png gives s/f_00007.png, and
        // baseName drops the folder to leave f_00007.png, the name in the table.
        if (c.number) {
            EXPECT_EQ(baseName(pattern->pathOf(*c.number)), c.name);
        }
    }
}

// Checks how a pattern's text splits into folder and file name, then lists a real folder. In
// s%d/f.png the number stands in the folder part: the pattern still parses, but numberInFileName()
// is false and folder() is not asked.
TEST(SequencePatternTest, FolderAndFilesOnDisk) {
    struct Case {
        const char* pattern;
        const char* folder;
        bool numberInFileName;
    } cases[] = {
        {"f_%d.png", ".", true},   {"s/f_%d.png", "s", true},
        {"/f_%d.png", "/", true},  {"/a/b c/f_%d.png", "/a/b c", true},
        {"s%d/f.png", ".", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::optional<SequencePattern> pattern = parseSequencePattern(c.pattern);
        ASSERT_TRUE(pattern.has_value());
        EXPECT_EQ(pattern->numberInFileName(), c.numberInFileName);
        if (c.numberInFileName) {
            EXPECT_EQ(pattern->folder(), c.folder);
        }
    }

    // Files by rising number; other names and folders left out.
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    // Under f_%03d.png the numbers 12, 3 and 1000 are printed as named here. f_03.png is too short
    // for the width, f_004.jpg has another extension and notes.txt does not fit at all.
    for (const char* name : {"f_012.png", "f_003.png", "f_1000.png", "f_03.png", "f_004.jpg", "notes.txt"})
        std::ofstream(folder.path + "/" + name) << "x";
    // The name fits the pattern as number 5, so only its being a folder can keep it out of the
    // list.
    std::filesystem::create_directory(folder.path + "/f_005.png");
    const std::optional<SequencePattern> pattern = parseSequencePattern(folder.path + "/f_%03d.png");
    ASSERT_TRUE(pattern.has_value());
    std::vector<std::string> found;
    for (const SequenceFile& file : sequenceFilesOnDisk(*pattern))
        found.push_back(std::to_string(file.number) + " " + file.path);
    // The files were created in the order 12, 3, 1000, and the list must come back as 3, 12, 1000,
    // each path with its folder in front.
    EXPECT_EQ(found, (std::vector<std::string>{"3 " + folder.path + "/f_003.png", "12 " + folder.path + "/f_012.png",
                                               "1000 " + folder.path + "/f_1000.png"}));
    // A folder that does not exist gives an empty list, not an error. Parsing looks only at the
    // text, so the pattern is still valid and can be dereferenced.
    EXPECT_TRUE(sequenceFilesOnDisk(*parseSequencePattern(folder.path + "/missing/f_%d.png")).empty());
}

}  // namespace
