#pragma once
// Command line of lineup, the game in a window.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lineup {

struct WindowOptions
{
	std::filesystem::path contentDir; ///< empty: the build's content folder
	std::filesystem::path dataDir;    ///< empty: the user's data folder
	std::filesystem::path inputFile;  ///< empty: no scripted input
	/// Screenshot mode when set: render `frames` frames of 1/60 s with the scripted input, write the
	/// last one here as PNG, and exit.
	std::filesystem::path screenshot;
	int frames = 0; ///< screenshot mode only; >= 1
	uint32_t seed = 1;
	/// Window (or screenshot) size in pixels, portrait by default.
	int width = 540;
	int height = 960;
	/// --reload: when a file of the content folder changes, check the content and make the running
	/// level again from it; errors are shown on the screen and printed, and the level stays.
	bool reload = false;
	bool help = false;
	/// Draw through an OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (as on a phone).
	bool gles = false;
};

/// Parses the arguments after the program name; options take their value as the next argument or
/// after '='. On a bad argument, returns nothing and `error` says which and why.
std::optional<WindowOptions> ParseWindowArgs(const std::vector<std::string>& args, std::string& error);

/// The --help text.
const char* WindowUsage();

} // namespace lineup
