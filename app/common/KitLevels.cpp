/*
 * Plays campaign levels one at a time, with the bot or an input script, and condenses the plays of
 * each level into one table row. Arguments, the input script and the content are checked before
 * the first play, and each play then gets a world of its own. The resulting LevelReports are
 * folded into ranges, extremes and loss reasons. When pictures are asked for, the route of each
 * level's first play is drawn to a PNG, and the same rows and summary are written to an HTML page
 * at the end. Losses and picture failures do not stop the run; they are remembered and decide the
 * exit status.
 */
#include "app/common/KitLevels.h"

#include "app/common/AppPaths.h"
#include "app/common/ArgReader.h"
#include "app/common/BotRoute.h"
#include "app/common/KitPreview.h"
#include "app/common/LevelIndexPage.h"
#include "app/common/LevelStage.h"
#include "app/common/GameContent.h"
#include "app/common/HeadlessRunner.h"
#include "app/common/LevelPlay.h"
#include "engine/core/World.h"
#include "engine/render/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace lineup {

namespace {

const char* kUsage =
	"Usage: lineup-kit levels [--content DIR] [--seeds K] [--level N] [--input FILE] [--seconds S] [--pictures DIR]\n"
	"Plays every level of the campaign on its own with the bot and prints a table.\n"
	"\n"
	"  --content DIR   content folder (default: the build's)\n"
	"  --seeds K       plays per level, with seeds 1..K (default 3)\n"
	"  --level N       only level N (1-based)\n"
	"  --input FILE    play this input script instead of the bot (times from the start of the run)\n"
	"  --seconds S     real seconds before a play is given up (default 90)\n"
	"  --pictures DIR  also draw each level from above with its first play on it (DIR/levelNN.png) and\n"
	"                  write DIR/index.html: the table beside each picture\n"
	"\n"
	"Columns: won plays out of K, launches, seconds to the finish (the slowest won play), recruits,\n"
	"closest (the nearest the hero came to a hazard or a zombie in any play, edge to edge in units)\n"
	"and the reason of each loss.\n"
	"\n"
	"Exit status: 0 when every play was won, 1 when any was lost or the content has errors,\n"
	"2 for a bad argument.\n";

// Gives "3" when both ends agree and "3-5" otherwise.
std::string Range(int lo, int hi)
{
	return lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi);
}

// Longer text is returned whole, so it pushes the later columns to the right and is never cut.
std::string Pad(std::string text, size_t width)
{
	if (text.size() < width)
		text.resize(width, ' ');
	return text;
}

} // namespace

int KitLevels(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	std::filesystem::path contentDir;
	std::filesystem::path inputFile;
	std::filesystem::path picturesDir;
	int seeds = 3;
	// 0 stands for every level; the parser refuses values below 1, so it cannot come from the
	// command line.
	int onlyLevel = 0;
	double seconds = 90.0;
	for (size_t i = 0; i < args.size(); ++i)
	{
		const std::string& a = args[i];
		if (a == "--help" || a == "-h" || a == "help")
		{
			out << kUsage;
			return kExitOk;
		}
		// Advances the loop's own `i` past the value it takes. It prints the error itself, so
		// callers only return the status.
		auto value = [&](std::string& v) {
			if (i + 1 >= args.size())
			{
				err << "lineup-kit levels: " << a << " needs a value\n" << kUsage;
				return false;
			}
			v = args[++i];
			return true;
		};
		std::string v;
		// The conditional in this branch picks which path is assigned. A repeated option replaces
		// the earlier value.
		if (a == "--content" || a == "--input" || a == "--pictures")
		{
			if (!value(v))
				return kExitUsage;
			(a == "--content" ? contentDir : a == "--input" ? inputFile : picturesDir) = v;
		}
		else if (a == "--seeds" || a == "--level")
		{
			if (!value(v))
				return kExitUsage;
			int n = 0;
			if (!ParseNumber(v, n) || n < 1)
			{
				err << "lineup-kit levels: " << a << ": expected a whole number >= 1, got '" << v << "'\n";
				return kExitUsage;
			}
			(a == "--seeds" ? seeds : onlyLevel) = n;
		}
		else if (a == "--seconds")
		{
			if (!value(v))
				return kExitUsage;
			// The finite test is what catches NaN, for which `seconds <= 0.0` is false.
			if (!ParseNumber(v, seconds) || !std::isfinite(seconds) || seconds <= 0.0)
			{
				err << "lineup-kit levels: --seconds: expected a number of seconds > 0, got '" << v << "'\n";
				return kExitUsage;
			}
		}
		else
		{
			err << "lineup-kit levels: unexpected argument '" << a << "'\n" << kUsage;
			return kExitUsage;
		}
	}
	if (contentDir.empty())
		contentDir = DefaultContentDir();
	if (!std::filesystem::is_directory(contentDir))
	{
		err << "lineup-kit levels: no content folder '" << contentDir.string() << "'\n";
		return kExitUsage;
	}

	std::optional<std::vector<InputEvent>> script;
	if (!inputFile.empty())
	{
		std::ifstream in(inputFile, std::ios::binary);
		std::ostringstream text;
		if (in)
			text << in.rdbuf();
		// Only the file stream is tested. Inserting an empty file sets the failure flag on `text`,
		// not on `in`, so an empty script still reaches the parser.
		if (!in)
		{
			err << "lineup-kit levels: --input: cannot read '" << inputFile.string() << "'\n";
			return kExitUsage;
		}
		InputScriptError scriptError;
		script = ParseInputScript(text.str(), scriptError);
		if (!script)
		{
			err << "lineup-kit levels: --input " << inputFile.string() << ": " << scriptError.message << '\n';
			return kExitUsage;
		}
		// Overrides --seeds: a script is played once per level, with seed 1.
		seeds = 1;
	}

	LoadErrors errors;
	std::unique_ptr<GameContent> content;
	const Template* mainScene = LoadPlayableContent(contentDir, content, errors, err);
	if (mainScene == nullptr)
	{
		err << "lineup-kit levels: the content has errors; nothing played\n";
		return kExitContentErrors;
	}
	const int count = CampaignLength(*mainScene);
	if (count == 0)
	{
		err << "lineup-kit levels: the main scene has no LevelScript with levels\n";
		return kExitContentErrors;
	}
	// Can only be checked once the content is loaded and the campaign's length is known, yet it
	// still counts as a bad argument.
	if (onlyLevel > count)
	{
		err << "lineup-kit levels: --level " << onlyLevel << ": the campaign has " << count << " levels\n";
		return kExitUsage;
	}

	if (!picturesDir.empty())
	{
		std::error_code ec;
		// The error code keeps this call from throwing; the folder test below decides. This
		// happens before the first play, so an unusable folder costs no playing time.
		std::filesystem::create_directories(picturesDir, ec);
		if (!std::filesystem::is_directory(picturesDir))
		{
			err << "lineup-kit levels: --pictures: cannot make the folder '" << picturesDir.string() << "'\n";
			return kExitUsage;
		}
	}
	std::vector<LevelIndexRow> rows;
	bool picturesFailed = false;

	out << Pad("level", 7) << Pad("template", 26) << Pad("mode", 20) << Pad("won", 8) << Pad("launches", 10) << Pad("finish", 10)
		<< Pad("recruits", 10) << Pad("closest", 9) << "reason\n";
	int plays = 0;
	int lost = 0;
	std::vector<int> failing;
	// With --level 4 this runs from 4 to 4, otherwise from 1 to `count`.
	for (int level = onlyLevel > 0 ? onlyLevel : 1; level <= (onlyLevel > 0 ? onlyLevel : count); ++level)
	{
		std::vector<LevelReport> reports;
		std::optional<BotRoute> route;
		for (int seed = 1; seed <= seeds; ++seed)
		{
			// A fresh world for each play keeps one play from affecting the next. The same seed
			// drives both the world and the bot, so a row's "seed 2" names the whole setup.
			World world(content->Project(), static_cast<uint32_t>(seed));
			world.SetTemplates(&content->Library());
			world.SetLogToStderr(false);
			LevelPlayOptions options;
			options.level = level;
			options.botSeed = static_cast<uint32_t>(seed);
			options.maxSeconds = seconds;
			options.script = script ? &*script : nullptr;
			// Only the first play is recorded as a route, for the picture. Its report joins the
			// others, so the play is counted once and not repeated.
			if (!picturesDir.empty() && seed == 1)
			{
				route = PlayRoute(world, *mainScene, options);
				reports.push_back(route->report);
			}
			else
				reports.push_back(PlayLevel(world, *mainScene, options));
		}
		int won = 0;
		// The low ends start far above the counts expected, so the first report replaces them.
		// There is at least one report, because `seeds` is never below 1.
		int launchLo = 1 << 30, launchHi = 0, recruitLo = 1 << 30, recruitHi = 0;
		// A negative value marks "nothing yet" here and in `closest`, and the column then prints
		// "-".
		double slowest = -1.0;
		float closest = -1.0f;
		std::string reasons;
		for (size_t i = 0; i < reports.size(); ++i)
		{
			const LevelReport& r = reports[i];
			launchLo = std::min(launchLo, r.launches);
			launchHi = std::max(launchHi, r.launches);
			recruitLo = std::min(recruitLo, r.recruits);
			recruitHi = std::max(recruitHi, r.recruits);
			// Negative distances are skipped as not measured: reports of -1, 2.5 and 1.2 give 1.2.
			if (r.closestDanger >= 0.0f && (closest < 0.0f || r.closestDanger < closest))
				closest = r.closestDanger;
			if (r.won)
			{
				++won;
				slowest = std::max(slowest, r.secondsToFinish);
			}
			else
			{
				if (!reasons.empty())
					reasons += "; ";
				// Reports are stored in seed order from 1, so index i belongs to seed i + 1. A
				// script has a single play and needs no prefix.
				reasons += (script ? std::string() : "seed " + std::to_string(i + 1) + ": ") + r.reason;
			}
		}
		plays += static_cast<int>(reports.size());
		lost += static_cast<int>(reports.size()) - won;
		if (won < static_cast<int>(reports.size()))
			failing.push_back(level);
		char finish[32] = "-";
		if (slowest >= 0.0)
			std::snprintf(finish, sizeof finish, "%.1f s", slowest);
		char near[32] = "-";
		if (closest >= 0.0f)
			std::snprintf(near, sizeof near, "%.2f", static_cast<double>(closest));
		LevelIndexRow row{level, reports.front().title, reports.front().templateName, reports.front().mode,
			std::to_string(won) + "/" + std::to_string(reports.size()), Range(launchLo, launchHi), finish, Range(recruitLo, recruitHi), near,
			reasons.empty() ? "-" : reasons, std::string()};
		out << Pad(std::to_string(level), 7) << Pad(row.templateName, 26) << Pad(row.mode, 20) << Pad(row.won, 8) << Pad(row.launches, 10)
			<< Pad(row.finish, 10) << Pad(row.recruits, 10) << Pad(row.closest, 9) << row.reason << '\n';
		// Shows each row as soon as its level is done, since a long campaign would otherwise sit
		// in the buffer.
		out.flush();
		if (!picturesDir.empty() && route)
		{
			char file[32];
			// Padded to two digits, so the files sort in level order up to 99: level 3 gives
			// level03.png.
			std::snprintf(file, sizeof file, "level%02d.png", level);
			row.picture = file;
			std::string error;
			std::optional<StagedLevel> staged = ResolveLevel(std::to_string(level), *mainScene, content->Library(), error);
			if (staged)
			{
				PictureOptions picture;
				picture.route = &*route;
				picture.heading = PictureHeading(*staged, picture.route, 1);
				if (script)
					picture.heading.back() = "the input script: " + std::string(route->report.won ? "won" : "lost (" + route->report.reason + ")");
				const LevelPicture drawn = DrawLevelPicture(SurveyStagedLevel(*content, *mainScene, *staged, 1), picture);
				// Clearing `staged` marks the failure, so an unresolved level and an unwritten
				// picture share the report below, each with its text in `error`.
				if (!WritePng(picturesDir / file, drawn.image, error))
					staged.reset();
			}
			if (!staged)
			{
				err << "lineup-kit levels: --pictures: " << error << '\n';
				picturesFailed = true;
			}
			// The row goes on the page even if its picture failed, so the page lists every level
			// played.
			rows.push_back(std::move(row));
		}
	}

	std::string summary = std::to_string(plays) + (plays == 1 ? " play, " : " plays, ") + std::to_string(plays - lost) + " won";
	if (!failing.empty())
	{
		summary += "; not won every time:";
		for (const int l : failing)
			summary += ' ' + std::to_string(l);
	}
	out << summary << '\n';
	if (!picturesDir.empty())
	{
		const std::filesystem::path index = picturesDir / "index.html";
		std::ofstream page(index, std::ios::binary | std::ios::trunc);
		page << LevelIndexHtml(rows, summary);
		// Closed before the test, so that a write error that shows up only on the final flush is
		// caught as well.
		page.close();
		if (!page)
		{
			err << "lineup-kit levels: --pictures: cannot write '" << index.string() << "'\n";
			picturesFailed = true;
		}
		else
			out << "wrote " << rows.size() << (rows.size() == 1 ? " picture and " : " pictures and ") << index.string() << '\n';
	}
	// Lost plays and failed pictures share one status with content errors; the printed text tells
	// them apart.
	return lost == 0 && !picturesFailed ? kExitOk : kExitContentErrors;
}

} // namespace lineup
