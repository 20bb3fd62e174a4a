#pragma once

// What `camduel --help` and `camduel --version` print. The game takes no
// other command line: these two answer without opening a window, and
// anything else is ignored.

#include <optional>
#include <string>

namespace camduel {

// The text --help prints: the keys, the environment variables and where the
// manual is.
const char* gameUsage();
// The line --version prints, ending in a newline.
std::string gameVersionLine();

// The text to print instead of running the game: the usage when an argument
// is --help, the version line when one is --version (whichever comes first);
// nothing otherwise.
std::optional<std::string> commandLineAnswer(int argc, const char* const* argv);

}  // namespace camduel
