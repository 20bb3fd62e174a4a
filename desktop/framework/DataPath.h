#pragma once

#include <string>

namespace camduel::framework {

// Resolves a file name inside the data folder. Names that begin with "/",
// carry a drive letter (':' as second character) or already begin with
// "data/" are left alone; any other name gets the data folder in front.
// The caller's string is rewritten in place and a copy is returned.
// With makeAbsolute, a relative result is prefixed by the working directory.
//
// The data folder is decided once, on the first call, by findDataRoot with
// the working directory and this program's own path (/proc/self/exe).
std::string dataPath(std::string& path, bool makeAbsolute = false);

// The data folder, as the prefix dataPath puts in front of a name:
//   1. "data/" (relative) when workingDir holds a "data" folder;
//   2. otherwise "<exe dir>/data/" when that folder exists;
//   3. otherwise "<exe dir's parent>/share/camduel/data/" when that exists,
//      which is where an installed copy keeps its files;
//   4. otherwise "data/", so a missing folder fails with the usual names.
// executablePath must be absolute for 2 and 3 to be tried.
std::string findDataRoot(const std::string& workingDir, const std::string& executablePath);

}  // namespace camduel::framework
