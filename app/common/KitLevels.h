#pragma once
// lineup-kit levels: every level of the campaign played on its own by the bot, as a table.
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

/// levels [--content DIR] [--seeds K] [--level N] [--input FILE] [--seconds S]
/// Plays each level of the main scene's LevelScript list (or only level N) K times, with seeds 1..K
/// for the world and the bot (or, with --input, plays the script instead of the bot), and prints one
/// row per level: level, template, mode, won plays out of K, launches, seconds to the finish (the
/// slowest won play), recruits and the reason of each loss, then a summary line. Exit 0 when every
/// play was won, 1 when any was lost (or the content has errors), 2 for a bad argument.
int KitLevels(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lineup
