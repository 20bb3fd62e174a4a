#pragma once

#include <string>

namespace camduel::frame {

// Resolves a file name inside the data folder ("data/", relative to the
// working directory). Names that begin with "/", carry a drive letter
// (':' as second character) or already begin with "data/" are left alone.
// The caller's string is rewritten in place and a copy is returned.
// With makeAbsolute, a relative result is prefixed by the working directory.
std::string dataPath(std::string& path, bool makeAbsolute = false);

}  // namespace camduel::frame
