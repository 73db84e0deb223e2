#pragma once
// lineup-headless: plays the main scene with no window and prints the trace (docs/headless.md).
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace lineup {

/// Exit statuses of the command-line tools.
enum ExitStatus : int
{
	kExitOk = 0,
	kExitContentErrors = 1, ///< the content folder has errors; nothing was run
	kExitUsage = 2,         ///< a bad argument or input script
};

/// Runs lineup-headless with `args` (the arguments after the program name): the trace and the final
/// line go to `out`, diagnostics to `err`. Returns the exit status. Runs in-process, so tests call
/// it directly; it uses no global state.
int RunHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

class World;

/// What a test may add to a headless run.
struct HeadlessHooks
{
	/// Called after each frame with the world that played it (the world is made again when watched
	/// content reloads); may be empty.
	std::function<void(int64_t frame, World& world)> afterFrame;
	/// With --watch-content, keep the frames to real time (off: as fast as they run, so a test's
	/// edits land on known frames).
	bool realTime = true;
};

int RunHeadlessWith(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const HeadlessHooks& hooks);

} // namespace lineup
