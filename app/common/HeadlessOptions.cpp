/*
 * Turns the command line into a HeadlessOptions value, or an error text and no value. The loop
 * takes one option at a time through ArgReader, checks its value at once and stores it. Rules that
 * span several options run after the loop, so the order of the arguments doesn't matter to them.
 * The first problem found ends the parse.
 */
#include "app/common/HeadlessOptions.h"

#include "app/common/ArgReader.h"
#include "engine/platform/Prefs.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>

namespace lineup {

namespace {

// Longest run accepted, real seconds (about eleven days of frames).
constexpr double kMaxSeconds = 1.0e6;

} // namespace

// Option names, ranges and defaults are written out by hand here, so a change in ParseHeadlessArgs
// needs the same change in this text.
const char* HeadlessUsage()
{
	return "Usage: lineup-headless [options]\n"
		   "Plays the main scene with no window at a fixed frame time of 1/60 s.\n"
		   "\n"
		   "  --content DIR     content folder (default: the build's content folder)\n"
		   "  --data-dir DIR    folder of prefs.txt and analytics.jsonl (default: the user data folder,\n"
		   "                    $XDG_DATA_HOME/lineup or ~/.local/share/lineup)\n"
		   "  --seed N          random seed, 0..4294967295 (default 1)\n"
		   "  --input FILE      scripted input: lines 'TIME go', 'TIME down X Y', 'TIME move X Y',\n"
		   "                    'TIME up X Y' (TIME in seconds from the start)\n"
		   "  --seconds S       real seconds to run (default 60)\n"
		   "  --pref KEY=VALUE  store an integer preference before the start (repeatable)\n"
		   "  --trace           print the trace as JSON lines on stdout\n"
		   "  --bot             the built-in bot plays (instead of --input)\n"
		   "  --record FILE     with --bot: write the bot's input to FILE as an input script\n"
		   "  --bot-lose R[:N]  with --bot: lose on purpose after N launches (default 0) by R: fall,\n"
		   "                    zombie, hazard, stronger, fight or trigger (to write losing scripts)\n"
		   "  --watch-content   when a file of the content folder changes, check the content and make\n"
		   "                    the running level again from it (its errors are printed and the level\n"
		   "                    stays); the run keeps to real time\n"
		   "  --trace-watch W   with --trace: also trace W (repeatable): name:NAME or tag:TAG (objects\n"
		   "                    created, destroyed, activated, moved), field:COMPONENT.FIELD (that field\n"
		   "                    of each watched object: NewHumanScript.enemyHP, MeshRenderer.material,\n"
		   "                    Animator.isFight, Animator.state), camera (the main camera's pose)\n"
		   "  --trace-every N   frames between traced positions and camera poses (default 30)\n"
		   "  --help            this text\n"
		   "\n"
		   "Without --trace only the final 'end' line is printed. Exit status: 0 after the run,\n"
		   "1 when the content has errors, 2 for a bad argument or input script.\n"
		   "See docs/headless.md.\n";
}

std::optional<HeadlessOptions> ParseHeadlessArgs(const std::vector<std::string>& args, std::string& error)
{
	HeadlessOptions o;
	ArgReader r(args);
	while (r.Next())
	{
		const std::string& name = r.Name();
		// Kept as a reference because the branches read it only after r.Value has run for the
		// current option.
		const std::string& value = r.TakenValue();
		// Returns nullopt so that a branch can set the error and leave in one statement.
		auto bad = [&](const std::string& what) {
			error = r.Bad(what);
			return std::nullopt;
		};
		// The option is set before r.Flag can refuse it, which does no harm: on refusal the whole
		// result is dropped.
		auto flag = [&](bool& out) {
			out = true;
			return r.Flag(error);
		};

		if (name == "--help" || name == "-h")
		{
			// Help doesn't end the parse, so a bad argument after it is still reported as an
			// error.
			if (!flag(o.help))
				return std::nullopt;
		}
		else if (name == "--trace")
		{
			if (!flag(o.trace))
				return std::nullopt;
		}
		else if (name == "--bot")
		{
			if (!flag(o.bot))
				return std::nullopt;
		}
		else if (name == "--watch-content")
		{
			if (!flag(o.watchContent))
				return std::nullopt;
		}
		else if (name == "--content" || name == "--data-dir" || name == "--input" || name == "--record")
		{
			if (!r.Value(error))
				return std::nullopt;
			// An empty path is refused because the checks after the loop read an empty inputFile
			// or recordFile as "not given".
			if (value.empty())
				return bad("expected a path");
			(name == "--content" ? o.contentDir : name == "--data-dir" ? o.dataDir : name == "--input" ? o.inputFile : o.recordFile) = value;
		}
		else if (name == "--trace-watch")
		{
			if (!r.Value(error))
				return std::nullopt;
			std::string why;
			if (!o.traceWatch.Add(value, why))
				return bad(why);
		}
		else if (name == "--trace-every")
		{
			if (!r.Value(error))
				return std::nullopt;
			// Zero is refused along with negative numbers, so the interval between traced frames
			// is at least 1.
			if (!ParseNumber(value, o.traceWatch.every) || o.traceWatch.every < 1)
				return bad("expected a whole number of frames, 1 or more");
		}
		else if (name == "--bot-lose")
		{
			if (!r.Value(error))
				return std::nullopt;
			// "zombie:3" splits into the reason "zombie" and 3 launches. With no colon, substr
			// takes the whole value and the launch count keeps its earlier value.
			const size_t colon = value.find(':');
			const std::string reason = value.substr(0, colon);
			// The same reasons appear in the message below and in the usage text; keep the three
			// in step.
			static const char* const kReasons[] = {"fall", "zombie", "hazard", "stronger", "fight", "trigger"};
			if (std::find(std::begin(kReasons), std::end(kReasons), reason) == std::end(kReasons)
				|| (colon != std::string::npos && (!ParseNumber(std::string_view(value).substr(colon + 1), o.botLoseAfter) || o.botLoseAfter < 0)))
				return bad("expected fall, zombie, hazard, stronger, fight or trigger, and optionally ':' and a number of launches");
			o.botLose = reason;
		}
		else if (name == "--seed")
		{
			if (!r.Value(error))
				return std::nullopt;
			if (!ParseNumber(value, o.seed))
				return bad("expected a whole number from 0 to 4294967295");
		}
		else if (name == "--seconds")
		{
			if (!r.Value(error))
				return std::nullopt;
			double s = 0.0;
			// NaN would pass both range comparisons, since each is false for it, so the isfinite
			// test is what stops it. Zero seconds is accepted.
			if (!ParseNumber(value, s) || !std::isfinite(s) || s < 0.0 || s > kMaxSeconds)
				return bad("expected a number of seconds from 0 to 1000000");
			o.seconds = s;
		}
		else if (name == "--pref")
		{
			if (!r.Value(error))
				return std::nullopt;
			// Splits at the first '=', so "level=3" stores the key "level" with 3. A second '='
			// would land in the value and fail as a number.
			const size_t eq = value.find('=');
			int v = 0;
			if (eq == std::string::npos || !Prefs::IsValidKey(std::string_view(value).substr(0, eq))
				|| !ParseNumber(std::string_view(value).substr(eq + 1), v))
				return bad("expected KEY=VALUE with a key of letters, digits, '_', '-', '.' and a 32-bit integer value");
			// Pairs are appended in the order given, and a repeated key keeps all its entries.
			o.prefs.emplace_back(value.substr(0, eq), v);
		}
		else
		{
			error = r.NotAnOption();
			return std::nullopt;
		}
	}
	if (o.bot && !o.inputFile.empty())
	{
		error = "--bot and --input cannot be combined: the bot gives all the input";
		return std::nullopt;
	}
	// A field watch only names what to read, so at least one name or tag must supply the objects.
	// Tested before the --trace rule, so this message comes first when both are broken.
	if (!o.traceWatch.fields.empty() && o.traceWatch.names.empty() && o.traceWatch.tags.empty())
	{
		error = "--trace-watch field:... needs objects to read it on (name:NAME or tag:TAG)";
		return std::nullopt;
	}
	if (!o.traceWatch.Empty() && !o.trace)
	{
		error = "--trace-watch needs --trace";
		return std::nullopt;
	}
	// Both options act on the bot's play. When both are given without --bot, the message names
	// --record.
	if ((!o.recordFile.empty() || !o.botLose.empty()) && !o.bot)
	{
		error = std::string(o.recordFile.empty() ? "--bot-lose" : "--record") + " needs --bot";
		return std::nullopt;
	}
	return o;
}

} // namespace lineup
