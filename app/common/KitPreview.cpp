/*
 * Draws one level to a PNG, with the bot's run laid over it if asked. KitPreview reads the
 * arguments, loads the content, resolves the level, plays the bot, then surveys, draws and writes.
 * The bot's play and the survey use two separate worlds built from the same content and seed, so
 * the picture shows the level as built and not as the bot left it. The run reaches the picture
 * through the route and the heading alone.
 */
#include "app/common/KitPreview.h"

#include "app/common/AppPaths.h"
#include "app/common/ArgReader.h"
#include "app/common/BotRoute.h"
#include "app/common/GameContent.h"
#include "app/common/HeadlessRunner.h"
#include "app/common/LevelStage.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"
#include "engine/render/PngFile.h"

#include <cmath>
#include <cstdio>

namespace lineup {

namespace {

constexpr const char* kUsage =
	"Usage: lineup-kit preview LEVEL --png FILE [--bot] [--seed N] [--content DIR] [--scale PX] [--seconds S]\n"
	"Draws a level from above as built (ground and gaps, people, zombies, the boss, hazards, movers,\n"
	"spawners, blocks, cells, fail triggers, the finish) with a legend and a scale bar, as PNG.\n"
	"\n"
	"  LEVEL           a level number of the campaign, or a template name (levels/level03)\n"
	"  --png FILE      the picture to write\n"
	"  --bot           the bot plays the level first; its run is drawn: each launch's line, the\n"
	"                  stops, the recruits in order, and where and why it lost\n"
	"  --seed N        seed of the world and the bot, 0..4294967295 (default 1)\n"
	"  --content DIR   content folder (default: the build's)\n"
	"  --scale PX      pixels per scene unit, 4 to 64 (default 14; tall levels are drawn smaller)\n"
	"  --seconds S     real seconds before the bot's play is given up (default 90)\n"
	"\n"
	"Exit status: 0 when the picture was written, 1 when the content has errors or the file cannot\n"
	"be written, 2 for a bad argument.\n";

/// Frames run before the survey: the level's pieces have made what they make at their start.
constexpr int kBuildFrames = 3;

// Changes the bytes a to z and nothing else, so the bytes of multi-byte UTF-8 characters pass
// through and the length stays the same.
std::string Upper(std::string text)
{
	for (char& c : text)
		if (c >= 'a' && c <= 'z')
			c = static_cast<char>(c - 'a' + 'A');
	return text;
}

} // namespace

// The world is local and gone on return, so the survey has to stand on its own.
LevelSurvey SurveyStagedLevel(GameContent& content, const Template& mainScene, const StagedLevel& level, uint32_t seed)
{
	World world(content.Project(), seed);
	world.SetTemplates(&content.Library());
	world.SetLogToStderr(false);
	StageLevel(world, mainScene, level);
	for (int i = 0; i < kBuildFrames; ++i)
	{
		// Nothing is fed in between BeginFrame and Frame, so the pieces start up without input;
		// three frames make 0.05 game seconds.
		world.input().BeginFrame();
		world.Frame(1.0f / 60.0f);
	}
	return SurveyLevel(world);
}

std::vector<std::string> PictureHeading(const StagedLevel& level, const BotRoute* route, uint32_t seed)
{
	std::vector<std::string> lines;
	const std::string title = level.level->Title().empty() ? level.level->Name() : level.level->Title();
	// A number of 0 or less marks a template outside the campaign. Number 3 with the title
	// "Bridge" gives "Level 3: BRIDGE".
	lines.push_back(level.number > 0 ? "Level " + std::to_string(level.number) + ": " + Upper(title) : Upper(title) + " (not in the campaign)");
	lines.push_back(level.level->Name() + ", " + level.mode);
	if (route != nullptr)
	{
		const LevelReport& r = route->report;
		// snprintf cuts the line at 159 characters, so a long loss reason is shortened and cannot
		// overrun the buffer.
		char text[160];
		if (r.won)
			std::snprintf(text, sizeof text, "bot, seed %u: won in %d launches, %d recruits, %.1f s", seed, r.launches, r.recruits, r.secondsToFinish);
		else
			std::snprintf(text, sizeof text, "bot, seed %u: lost (%s) after %d launches, %d recruits", seed, r.reason.c_str(), r.launches, r.recruits);
		// The run's line has to stay the last one: KitPreview prints heading.back() as the result
		// of the play.
		lines.push_back(text);
	}
	return lines;
}

int KitPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
	std::string levelName;
	std::filesystem::path png;
	std::filesystem::path contentDir;
	bool bot = false;
	uint32_t seed = 1;
	float scale = 14.0f;
	double seconds = 90.0;
	std::string error;
	// Prints the message with the usage text and hands back the exit status, so a bad argument is
	// one return statement.
	auto usage = [&](const std::string& message) {
		err << "lineup-kit preview: " << message << '\n' << kUsage;
		return kExitUsage;
	};
	ArgReader r(args);
	while (r.Next())
	{
		const std::string& name = r.Name();
		// Bound before r.Value(error) has taken anything, so it relies on being a reference to the
		// reader's own storage. It is read only after Value has succeeded.
		const std::string& value = r.TakenValue();
		if (name == "--help" || name == "-h" || name == "help")
		{
			out << kUsage;
			return kExitOk;
		}
		if (name == "--bot")
		{
			if (!r.Flag(error))
				return usage(error);
			bot = true;
		}
		else if (name == "--png" || name == "--content")
		{
			if (!r.Value(error))
				return usage(error);
			// An empty path means "not given" further down, so an explicit empty one is refused
			// here.
			if (value.empty())
				return usage(r.Bad("expected a path"));
			(name == "--png" ? png : contentDir) = value;
		}
		else if (name == "--seed")
		{
			if (!r.Value(error))
				return usage(error);
			if (!ParseNumber(value, seed))
				return usage(r.Bad("expected a whole number from 0 to 4294967295"));
		}
		else if (name == "--scale")
		{
			if (!r.Value(error))
				return usage(error);
			// NaN fails both range comparisons and would slip through them, hence the isfinite
			// test.
			if (!ParseNumber(value, scale) || !std::isfinite(scale) || scale < 4.0f || scale > 64.0f)
				return usage(r.Bad("expected pixels per unit from 4 to 64"));
		}
		else if (name == "--seconds")
		{
			if (!r.Value(error))
				return usage(error);
			if (!ParseNumber(value, seconds) || !std::isfinite(seconds) || seconds <= 0.0 || seconds > 3600.0)
				return usage(r.Bad("expected a number of seconds above 0, at most 3600"));
		}
		else if (!name.starts_with("-") && levelName.empty())
			levelName = name;
		else
			return usage(r.NotAnOption());
	}
	// The first bare word became the level; a second one was already refused in the loop.
	if (levelName.empty())
		return usage("no LEVEL given");
	if (png.empty())
		return usage("--png FILE is required");
	if (contentDir.empty())
		contentDir = DefaultContentDir();
	// Checked before loading, so a wrong folder counts as a bad argument and not as a content
	// error.
	if (!std::filesystem::is_directory(contentDir))
		return usage("no content folder '" + contentDir.string() + "'");

	LoadErrors errors;
	// Owns the content until return. Both worlds get a pointer to its library, so it must outlive
	// them.
	std::unique_ptr<GameContent> content;
	const Template* mainScene = LoadPlayableContent(contentDir, content, errors, err);
	if (mainScene == nullptr)
	{
		err << "lineup-kit preview: the content has errors; nothing drawn\n";
		return kExitContentErrors;
	}
	const std::optional<StagedLevel> level = ResolveLevel(levelName, *mainScene, content->Library(), error);
	if (!level)
	{
		err << "lineup-kit preview: " << error << '\n';
		int number = 0;
		// Text that reads as a whole number, such as 99 in a shorter campaign, is a bad argument;
		// an unresolved template name counts as a content error.
		return ParseNumber(levelName, number) ? kExitUsage : kExitContentErrors;
	}

	std::optional<BotRoute> route;
	if (bot)
	{
		// This world ends with the block; only the route is kept for the drawing.
		World world(content->Project(), seed);
		world.SetTemplates(&content->Library());
		world.SetLogToStderr(false);
		route = PlayBotRoute(world, *mainScene, *level, seed, seconds);
	}
	PictureOptions options;
	options.pixelsPerUnit = scale;
	// Null without --bot. Otherwise it points into the local optional, which lives until the
	// picture is drawn.
	options.route = route ? &*route : nullptr;
	options.heading = PictureHeading(*level, options.route, seed);
	const LevelPicture picture = DrawLevelPicture(SurveyStagedLevel(*content, *mainScene, *level, seed), options);
	if (!WritePng(png, picture.image, error))
	{
		err << "lineup-kit preview: " << error << '\n';
		return kExitContentErrors;
	}
	// The scale comes from the picture, not from the option, because a tall level may have been
	// drawn smaller than asked.
	out << "wrote " << png.string() << " (" << picture.image.width << " x " << picture.image.height << " pixels, "
		<< picture.view.pixelsPerUnit << " per unit)";
	if (route)
		out << "; " << options.heading.back();
	out << '\n';
	return kExitOk;
}

} // namespace lineup
