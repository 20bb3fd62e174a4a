// The settings launcher on its own: PATH search over folders made for the test,
// and stand-in programs that record what they were started with.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/SettingsLauncher.h"

using namespace camduel::platform;
using namespace camduel::platform::detail;

namespace {

namespace fs = std::filesystem;

class SettingsLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/camduel-launcher-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(dir);
    }

    void writeProgram(const std::string& relPath, const std::string& body, mode_t mode = 0755) {
        const fs::path p = fs::path(dir) / relPath;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "#!/bin/sh\n" << body;
        ASSERT_EQ(chmod(p.c_str(), mode), 0);
    }

    std::string readWhenThere(const std::string& name) {
        const std::string p = dir + "/" + name;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (access(p.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    std::string dir, savedPath;
};

TEST_F(SettingsLauncherTest, PathSearchTakesOnlyExecutableFilesInAbsoluteFolders) {
    writeProgram("abs/prog", "");
    writeProgram("rel/prog", "");
    writeProgram("prog", "");  // in the working directory
    writeProgram("plain/prog", "", 0644);
    fs::create_directories(fs::path(dir) / "isdir/prog");
    struct Case {
        const char* name;
        std::string path;  // "D" stands for the test's folder
        std::string expected;
    };
    const Case cases[] = {
        {"absolute folder", "D/abs", "D/abs/prog"},
        {"relative folders skipped", "rel:abs:.", ""},
        {"empty entries (the working directory to a shell) skipped", "::", ""},
        {"relative before absolute", "rel:D/abs", "D/abs/prog"},
        {"not executable, and a folder of that name, skipped", "D/plain:D/isdir:D/abs", "D/abs/prog"},
        {"nowhere", "D/plain:D/isdir", ""},
    };
    const fs::path savedCwd = fs::current_path();
    fs::current_path(dir);
    auto expand = [&](std::string s) {
        for (size_t at = s.find('D'); at != std::string::npos; at = s.find('D', at + dir.size())) s.replace(at, 1, dir);
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findInPath("prog", expand(c.path).c_str()), expand(c.expected));
    }
    fs::current_path(savedCwd);
}

TEST_F(SettingsLauncherTest, StartedProgramGetsNullStdioNoOtherDescriptorsAndNoBlockedSignals) {
    // Records, then renames into place so a record that exists is complete.
    // The mask is read first, by builtins alone: the shell blocks signals for
    // a moment around each process it starts. Descriptors are read before any
    // redirection of the program's own.
    writeProgram("bin/settings",
                 "while read -r key value; do [ \"$key\" = SigBlk: ] && blk=$value; done < /proc/$$/status\n"
                 "std=\"0 $(readlink /proc/$$/fd/0) 1 $(readlink /proc/$$/fd/1) 2 $(readlink /proc/$$/fd/2)\"\n"
                 "all=$(for fd in /proc/$$/fd/*; do readlink $fd; done)\n"
                 "{ echo \"$std\"; echo \"$all\"; echo \"SigBlk $blk\"; echo \"args $*\"; } > '" +
                     dir +
                     "/partial'\n"
                     "mv '" +
                     dir + "/partial' '" + dir + "/record'\n");
    setenv("PATH", (dir + "/bin:/usr/bin:/bin").c_str(), 1);
    // A descriptor the game holds (as it holds the camera) and a signal its
    // thread blocks: neither may reach the program.
    const std::string heldPath = dir + "/held-open";
    const int held = open(heldPath.c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(held, 0);
    sigset_t usr1, previous;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &previous), 0);
    {
        SettingsLauncher launcher;
        EXPECT_FALSE(launcher.launch("not-installed-anywhere", {"-d", "/dev/video7"}));
        ASSERT_TRUE(launcher.launch("settings", {"-d", "/dev/video7"}));
        const std::string record = readWhenThere("record");
        EXPECT_NE(record.find("0 /dev/null 1 /dev/null 2 /dev/null\n"), std::string::npos) << record;
        EXPECT_EQ(record.find(heldPath), std::string::npos) << record;
        EXPECT_NE(record.find("SigBlk 0000000000000000\n"), std::string::npos) << record;
        EXPECT_NE(record.find("args -d /dev/video7\n"), std::string::npos) << record;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(held);
}

TEST_F(SettingsLauncherTest, ProgramsStillRunningEndWithTheLauncher) {
    struct Case {
        const char* name;
        const char* program;
    };
    const Case cases[] = {
        {"ends on SIGTERM", "polite"},
        {"ignores SIGTERM, so is killed", "stubborn"},
    };
    // Each writes its pid, then runs until ended (or 30 s, so a failed run
    // never leaves one behind).
    const std::string waitForever = "n=0; while [ $n -lt 1500 ]; do sleep 0.02; n=$((n + 1)); done\n";
    writeProgram("bin/polite", "echo $$ > '" + dir + "/partial.polite'; mv '" + dir + "/partial.polite' '" + dir +
                                   "/pid.polite'\n" + waitForever);
    writeProgram("bin/stubborn", "trap '' TERM\necho $$ > '" + dir + "/partial.stubborn'; mv '" + dir +
                                     "/partial.stubborn' '" + dir + "/pid.stubborn'\n" + waitForever);
    setenv("PATH", (dir + "/bin:/usr/bin:/bin").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t pid = 0;
        {
            SettingsLauncher launcher;
            ASSERT_TRUE(launcher.launch(c.program, {}));
            pid = static_cast<pid_t>(std::atoi(readWhenThere(std::string("pid.") + c.program).c_str()));
            ASSERT_GT(pid, 0);
            ASSERT_EQ(kill(pid, 0), 0) << "running while the launcher lives";
        }  // a hang here is the fault
        // Gone and reaped: a zombie would still take signal 0.
        EXPECT_EQ(kill(pid, 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }
}

}  // namespace
