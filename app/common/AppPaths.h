#pragma once
// Folders the executables use when none is given on the command line.
#include <filesystem>

namespace lineup {

/// The content folder of the source tree this build was made from (compiled in).
std::filesystem::path DefaultContentDir();

} // namespace lineup
