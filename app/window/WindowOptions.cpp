/*
 * Turns the argument list into a WindowOptions value or a single error text, and holds the help
 * text. ArgReader hands over the arguments in order, and the first bad one ends the parsing. Rules
 * that tie two options together wait until the list is used up, so the order in which options are
 * given does not matter to them.
 */
#include "app/window/WindowOptions.h"

#include "app/common/ArgReader.h"

namespace lineup {

namespace {

constexpr int kMaxSide = 8192;
// This is 216000, which the --frames error and the help text spell out as digits, so all three
// must change together.
constexpr int kMaxFrames = 60 * 60 * 60; // an hour of frames

// Splits at the first 'x', so "540x960" gives 540 and 960, while "540" alone is refused. The
// outputs are written only on success; a refused size leaves the caller's values as they were.
bool ParseSize(std::string_view text, int& width, int& height)
{
	const size_t x = text.find('x');
	int w = 0, h = 0;
	if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h))
		return false;
	// Both limits are allowed values: 16x8192 passes, 15x8192 does not.
	if (w < 16 || h < 16 || w > kMaxSide || h > kMaxSide)
		return false;
	width = w;
	height = h;
	return true;
}

} // namespace

// The text is one string literal, so the pointer stays valid for the whole run and nobody frees
// it.
const char* WindowUsage()
{
	return "Usage: lineup [options]\n"
		   "Plays the game in a window: drag sideways to aim, release to run; tap to start, continue or\n"
		   "retry; Escape quits (progress is saved as you play). See docs/controls.md.\n"
		   "\n"
		   "  --content DIR        content folder (default: the build's content folder)\n"
		   "  --data-dir DIR       folder of prefs.txt and analytics.jsonl (default: the user data folder,\n"
		   "                       $XDG_DATA_HOME/lineup or ~/.local/share/lineup)\n"
		   "  --seed N             random seed, 0..4294967295 (default 1)\n"
		   "  --size WxH           window size in pixels (default 540x960)\n"
		   "  --screenshot FILE    render --frames frames of 1/60 s without showing a window, write the\n"
		   "                       last one to FILE as PNG and exit; works without a display\n"
		   "  --frames N           frames to render for --screenshot (1..216000)\n"
		   "  --input FILE         scripted input in the headless runner's format ('TIME go',\n"
		   "                       'TIME down X Y', 'TIME move X Y', 'TIME up X Y'; pixels of --size);\n"
		   "                       a scripted tap on a start, passed or failed screen is a go-on action\n"
		   "  --reload             when a file of the content folder changes, check the content and make\n"
		   "                       the running level again from it; its errors are shown and printed\n"
		   "                       and the level stays (for level designers)\n"
		   "  --gles               draw through an OpenGL ES 3.0 context (as phones and browsers do)\n"
		   "                       instead of desktop OpenGL 3.3\n"
		   "  --help               this text\n"
		   "\n"
		   "Exit status: 0 when done, 1 when the content has errors, 2 for a bad argument or input\n"
		   "script, 3 when there is no display (or no OpenGL 3.3, or ES 3.0 with --gles) to play on.\n";
}

std::optional<WindowOptions> ParseWindowArgs(const std::vector<std::string>& args, std::string& error)
{
	WindowOptions o;
	bool framesGiven = false;
	ArgReader r(args);
	while (r.Next())
	{
		const std::string& name = r.Name();
		// Bound before a value has been taken. The branches read it only after r.Value has
		// succeeded, so this relies on a reference to what Value fills in, not on a copy.
		const std::string& value = r.TakenValue();
		// Fills `error` and yields the nullopt to return, so that a branch can refuse its value in
		// one statement.
		auto bad = [&](const std::string& what) {
			error = r.Bad(what);
			return std::nullopt;
		};

		if (name == "--help" || name == "-h")
		{
			if (!r.Flag(error))
				return std::nullopt;
			o.help = true;
		}
		else if (name == "--reload")
		{
			if (!r.Flag(error))
				return std::nullopt;
			o.reload = true;
		}
		else if (name == "--content" || name == "--data-dir" || name == "--input" || name == "--screenshot")
		{
			if (!r.Value(error))
				return std::nullopt;
			// An empty path means "not given" in WindowOptions, so an empty value would silently
			// select the default.
			if (value.empty())
				return bad("expected a path");
			(name == "--content" ? o.contentDir : name == "--data-dir" ? o.dataDir : name == "--input" ? o.inputFile : o.screenshot) = value;
		}
		else if (name == "--gles")
		{
			if (!r.Flag(error))
				return std::nullopt;
			o.gles = true;
		}
		else if (name == "--seed")
		{
			if (!r.Value(error))
				return std::nullopt;
			if (!ParseNumber(value, o.seed))
				return bad("expected a whole number from 0 to 4294967295");
		}
		else if (name == "--frames")
		{
			if (!r.Value(error))
				return std::nullopt;
			// The number lands in `o` before its range is checked; that does no harm, because a
			// refusal discards `o` as a whole.
			if (!ParseNumber(value, o.frames) || o.frames < 1 || o.frames > kMaxFrames)
				return bad("expected a whole number of frames from 1 to 216000");
			framesGiven = true;
		}
		else if (name == "--size")
		{
			if (!r.Value(error))
				return std::nullopt;
			if (!ParseSize(value, o.width, o.height))
				return bad("expected WIDTHxHEIGHT in pixels, each 16 to 8192");
		}
		else
		{
			error = r.NotAnOption();
			return std::nullopt;
		}
	}
	// Help skips the pairing rules below, so "--help --frames 5" still shows the text. A bad
	// argument anywhere in the list has already failed in the loop.
	if (o.help)
		return o;
	// `frames` stays 0 unless --frames is given, and a screenshot needs at least one frame to
	// write.
	if (!o.screenshot.empty() && !framesGiven)
	{
		error = "--screenshot needs --frames N";
		return std::nullopt;
	}
	if (!o.screenshot.empty() && o.reload)
	{
		error = "--reload is for the window, not --screenshot";
		return std::nullopt;
	}
	if (o.screenshot.empty() && framesGiven)
	{
		error = "--frames is for --screenshot only";
		return std::nullopt;
	}
	return o;
}

} // namespace lineup
