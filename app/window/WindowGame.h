#pragma once
// lineup: the game in a window, or rendered to a PNG file (--screenshot).
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

/// Exit status when there is no display, or no OpenGL 3.3 context, to play on.
constexpr int kExitNoDisplay = 3;

/// The message shown when no display was found; names the headless runner and the screenshot mode.
std::string NoDisplayMessage(const std::string& reason);

/// Runs lineup with `args` (after the program name); messages go to `err`, --help to `out`. Returns
/// the exit status (see WindowUsage()).
int RunWindow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lineup
