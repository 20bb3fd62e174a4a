// Where the data folder is looked for: the working directory's data/ first,
// then beside the executable, then the installed share folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/DataPath.h"

using namespace camduel::framework;

namespace fs = std::filesystem;

namespace {
// Owns one temporary folder for as long as the object lives; path() is empty if the folder could
// not be made.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "camduel-dataroot-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real name afterwards.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        // With an error code, remove_all reports a failed deletion there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
}  // namespace

TEST(DataRoot, LooksInTheWorkingDirectoryThenBesideTheExecutable) {
    struct Case {
        const char* name;
        std::vector<const char*> folders;  // made inside the case's scratch folder
        std::vector<const char*> files;    // plain files, made there too
        const char* executable;            // inside the scratch folder unless it starts with '!'
        const char* expected;              // inside the scratch folder unless it is "data/"
    };
    // The first three rows take away one candidate at a time, so each place in the order is proved
    // by the loss of the one before it. No row creates the executable itself: only its path
    // matters.
    const Case cases[] = {
        {"working directory's data/ wins",
         {"cwd/data", "prefix/bin/data", "prefix/share/camduel/data"},
         {},
         "prefix/bin/camduel",
         "data/"},
        {"data/ beside the executable comes next",
         {"cwd", "prefix/bin/data", "prefix/share/camduel/data"},
         {},
         "prefix/bin/camduel",
         "prefix/bin/data/"},
        {"installed share folder comes last",
         {"cwd", "prefix/bin", "prefix/share/camduel/data"},
         {},
         "prefix/bin/camduel",
         "prefix/share/camduel/data/"},
        {"files named data are not folders",
         {"cwd", "prefix/bin", "prefix/share/camduel/data"},
         {"cwd/data", "prefix/bin/data"},
         "prefix/bin/camduel",
         "prefix/share/camduel/data/"},
        {"nothing found keeps the working directory's name",
         {"cwd", "prefix/bin", "prefix/share/camduel"},
         {},
         "prefix/bin/camduel",
         "data/"},
        {"a relative executable path is not searched", {"cwd", "prefix/bin/data"}, {}, "!prefix/bin/camduel", "data/"},
    };
    for (const Case& c : cases) {
        // A new folder for each row, so a data/ left by one row cannot satisfy the next.
        ScratchFolder scratch;
        // Stops the test here, since an empty path would make base "/" and the folders would be
        // created at the filesystem root.
        ASSERT_FALSE(scratch.path().empty()) << c.name;
        const std::string base = scratch.path() + "/";
        // Folders come first and bring their parents with them; an ofstream creates no
        // directories, so "cwd/data" as a file needs "cwd" to exist.
        for (const char* folder : c.folders) fs::create_directories(base + folder);
        for (const char* file : c.files) std::ofstream(base + file) << "not a folder";

        // Dropping the '!' from "!prefix/bin/camduel" leaves a relative path, while the other rows
        // get an absolute one under base.
        const std::string executable = c.executable[0] == '!' ? std::string(c.executable + 1) : base + c.executable;
        // A bare "data/" is compared as it stands, without base in front, even when the folder was
        // found under base + "cwd".
        const std::string expected = std::string(c.expected) == "data/" ? std::string("data/") : base + c.expected;
        EXPECT_EQ(findDataRoot(base + "cwd", executable), expected) << c.name;
    }
}
