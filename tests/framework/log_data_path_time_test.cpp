// Console log, data path and the millisecond clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "CaptureStdout.h"
#include "framework/DataPath.h"
#include "framework/Log.h"
#include "framework/Time.h"
#include "tests/framework/FakeClock.h"

using namespace camduel::framework;

namespace {

// dataPath gives its answer twice, as the return value and by rewriting the string it was handed,
// so each row is compared on both.
TEST(DataPath, ResolvesNamesIntoTheDataFolder) {
    struct Case {
        const char* name;
        const char* input;
        const char* expected;
    };
    // A leading slash, a drive letter or an existing data/ prefix leaves the name alone. The slash
    // counts as part of that prefix, so database.wav still gets the folder. Names are not tidied:
    // ./x.wav keeps its dot, and an empty name gives the bare folder.
    const Case cases[] = {
        {"plain name", "laser1.wav", "data/laser1.wav"},
        {"sub folder", "sounds/explode.wav", "data/sounds/explode.wav"},
        {"absolute", "/usr/share/x.wav", "/usr/share/x.wav"},
        {"drive letter", "C:\\x.wav", "C:\\x.wav"},
        {"already resolved", "data/laser2.wav", "data/laser2.wav"},
        {"prefix without slash", "database.wav", "data/database.wav"},
        {"dot relative", "./x.wav", "data/./x.wav"},
        {"empty", "", "data/"},
    };
    for (const Case& c : cases) {
        std::string name = c.input;
        const std::string result = dataPath(name);
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(name, c.expected) << c.name << ": caller's string rewritten in place";
    }
}

// The expected paths are built from the directory the test was started in, so the result does not
// depend on where it runs.
TEST(DataPath, MakeAbsolutePrefixesTheWorkingDirectory) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    struct Case {
        const char* name;
        const char* input;
        std::string expected;
    };
    // C:a.wav is spared the data/ folder like any drive-letter name, yet the working directory
    // still goes in front; the name with a leading slash gets neither.
    const Case cases[] = {
        {"relative", "laser1.wav", std::string(cwd) + "/data/laser1.wav"},
        {"absolute stays", "/tmp/a.wav", "/tmp/a.wav"},
        {"drive letter is still relative", "C:a.wav", std::string(cwd) + "/C:a.wav"},
    };
    for (const Case& c : cases) {
        std::string name = c.input;
        EXPECT_EQ(dataPath(name, true), c.expected) << c.name;
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST(DataPath, MakeAbsoluteWithoutAReadableWorkingDirectoryStaysRelative) {
    // A working directory that was removed cannot be read back.
    char home[4096];
    // Saved before chdir, because afterwards there is no readable path to return from.
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char scratch[] = "/tmp/camduel-gone-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    ASSERT_EQ(chdir(scratch), 0);
    // Linux lets a process remove the empty directory it stands in; getcwd then fails with ENOENT,
    // whose text the expected warning quotes.
    ASSERT_EQ(rmdir(scratch), 0);

    std::string plain = "laser1.wav";
    const std::string relative = dataPath(plain);
    std::string first = "laser1.wav", second = "explode.wav";
    std::string firstResult, secondResult, logged;
    {
        CaptureStdout capture;
        // Two different names go through under one capture, so a warning repeated per path would
        // show up as a second line.
        firstResult = dataPath(first, true);
        secondResult = dataPath(second, true);
        logged = capture.text();
    }
    // The working directory belongs to the whole process, so it is put back before the results are
    // checked and before later tests run.
    ASSERT_EQ(chdir(home), 0);

    EXPECT_EQ(firstResult, relative);
    EXPECT_EQ(first, relative);
    std::string explode = "explode.wav";
    EXPECT_EQ(secondResult, dataPath(explode));
    EXPECT_EQ(logged,
              "WARNING: cannot read the working directory (No such file or directory); data paths stay relative\n")
        << "one line, however many paths";
}

TEST(LogMessage, PrefixesLevelsAtOrAboveWarningAndDropsTheRest) {
    struct Case {
        const char* name;
        int level;
        const char* message;
        const char* expected;
    };
    // A level without a name of its own, such as 7, is still printed but gets no prefix. The line
    // end is added without looking at the message, hence the empty line in the last row.
    const Case cases[] = {
        {"verbose dropped", LOG_VERBOSE, "quiet", ""},
        {"notice dropped", LOG_NOTICE, "quiet", ""},
        {"negative level dropped", -1, "quiet", ""},
        {"warning", LOG_WARNING, "careful", "WARNING: careful\n"},
        {"error", LOG_ERROR, "broken", "ERROR: broken\n"},
        {"fatal", LOG_FATAL_ERROR, "gone", "FATAL_ERROR: gone\n"},
        {"unknown level printed bare", 7, "odd", "odd\n"},
        {"own line end leaves an empty line", LOG_ERROR, "twice\n", "ERROR: twice\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout capture;
        logMessage(c.level, "%s", c.message);
        EXPECT_EQ(capture.text(), c.expected) << c.name;
    }
}

TEST(LogMessage, FormatsPrintfStyle) {
    CaptureStdout capture;
    logMessage(LOG_ERROR, "SoundPlayer: Could not load sound file %s (%d)", "data/x.wav", 3);
    EXPECT_EQ(capture.text(), "ERROR: SoundPlayer: Could not load sound file data/x.wav (3)\n");
}

// Swaps the process-wide clock for one the tests set by hand through fakeNow. Passing nullptr in
// TearDown brings the default clock back, so that tests outside the fixture do not see the fake.
class ElapsedTime : public ::testing::Test {
protected:
    void SetUp() override { setSystemClock(fakeClock); }
    void TearDown() override { setSystemClock(nullptr); }
};

TEST_F(ElapsedTime, DifferencesWrapAroundThe32BitClock) {
    struct Case {
        const char* name;
        std::uint32_t origin;
        std::uint32_t now;
        int millis;
        float seconds;
    };
    // The 32-bit difference is read as a signed number: 0x00000010 - 0xFFFFFF00 wraps to 0x110,
    // which is 272 ms, and 495 - 500 comes out as -5 instead of some four billion.
    const Case cases[] = {
        {"plain", 1000u, 1250u, 250, 0.25f},
        {"across the wrap", 0xFFFFFF00u, 0x00000010u, 0x110, 0.272f},
        {"just before the wrap", 0xFFFFFFFFu, 0u, 1, 0.001f},
        {"clock behind the origin", 500u, 495u, -5, -0.005f},
        {"same millisecond", 42u, 42u, 0, 0.0f},
    };
    for (const Case& c : cases) {
        fakeNow = c.origin;
        // The reset takes the clock's present value as the origin, so fakeNow must hold the origin
        // before this call and the later time after it.
        resetElapsedTime();
        fakeNow = c.now;
        EXPECT_EQ(elapsedMillis(), c.millis) << c.name;
        EXPECT_FLOAT_EQ(elapsedSeconds(), c.seconds) << c.name;
    }
}

TEST_F(ElapsedTime, DefaultClockIsMonotonicMilliseconds) {
    // Undoes the fake clock that SetUp has just installed.
    setSystemClock(nullptr);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened to 64 bits before the multiplication and the sum is cut to 32 bits last,
    // so the expected value wraps as the clock does.
    const std::uint32_t expected = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                                              static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
    const std::uint32_t got = systemMillis();
    // The clock was read after the expected value, so the unsigned difference is small even across
    // a wrap; a clock running behind would give a huge number and fail.
    EXPECT_LT(got - expected, 1000u) << "got " << got << " expected about " << expected;
}

}  // namespace
