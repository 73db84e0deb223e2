#pragma once
// Command line of lineup-headless.
#include "app/common/ObjectWatcher.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lineup {

struct HeadlessOptions
{
	std::filesystem::path contentDir;              ///< empty: the build's content folder
	std::filesystem::path dataDir;                 ///< empty: the user's data folder
	uint32_t seed = 1;
	std::filesystem::path inputFile;               ///< empty: no input
	double seconds = 60.0;                         ///< real seconds to run, >= 0
	std::vector<std::pair<std::string, int>> prefs; ///< --pref KEY=VALUE, in the order given
	bool trace = false;
	/// The built-in bot plays (not with an input script).
	bool bot = false;
	/// Where to write the bot's input as an input script; empty: nowhere. Needs `bot`.
	std::filesystem::path recordFile;
	/// --bot-lose REASON[:N]: the bot loses on purpose (fall, zombie, hazard, stronger, fight or
	/// trigger) with its first fitting launch after N launches; empty: it plays to win.
	std::string botLose;
	int botLoseAfter = 0;
	/// --watch-content: when a file of the content folder changes, the content is checked and the
	/// running level made again from it, or its errors printed and the level kept; the run keeps to
	/// real time.
	bool watchContent = false;
	/// --trace-watch W (repeatable) and --trace-every N: objects, fields and the camera pose to
	/// add to the trace (ObjectWatcher); empty: the trace is as without the option.
	WatchList traceWatch;
	bool help = false;
};

/// Parses the arguments after the program name. Options take their value as the next argument or
/// after '=' (--seed=3). On a bad argument, returns nothing and `error` names the argument and what
/// is wrong.
std::optional<HeadlessOptions> ParseHeadlessArgs(const std::vector<std::string>& args, std::string& error);

/// The --help text.
const char* HeadlessUsage();

} // namespace lineup
