#pragma once
// Where the game keeps its preferences and reports when no folder is given.
#include <filesystem>

namespace lineup {

/// $XDG_DATA_HOME/lineup when that variable holds an absolute path, else $HOME/.local/share/lineup,
/// else ./lineup-data (no home at all). The folder is not created here.
std::filesystem::path DefaultDataDir();

} // namespace lineup
