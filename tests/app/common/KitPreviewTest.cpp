// lineup-kit preview: a purpose-built level's picture has each piece where it stands and in its
// colour (read back from the PNG), and the bot's route ends where the play ended.
#include "app/common/AppTestSupport.h"
#include "app/common/BotRoute.h"
#include "app/common/GameContent.h"
#include "app/common/HeadlessRunner.h"
#include "app/common/KitCommands.h"
#include "app/common/KitPreview.h"
#include "app/common/LevelIndexPage.h"
#include "app/common/LevelStage.h"
#include "engine/core/World.h"
#include "engine/render/PngFile.h"
#include "game/common/Heading.h"
#include "scenarios/support/LevelRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lineup {
namespace {

/// Two slabs with a gap between them, every kind of figure, a hazard and the finish; not in the
/// campaign's list (the kit stages it in place of the flow's level).
const char* kPieces = R"({"title": "Pieces", "description": "One of each.", "root": {"name": "Pieces", "children": [
	{"template": "templates/ground", "name": "Near", "position": [0, -0.5, 6], "scale": [10, 1, 16]},
	{"template": "templates/ground", "name": "Far", "position": [0, -0.5, 24], "scale": [10, 1, 14]},
	{"template": "templates/player", "position": [0, 0, 0]},
	{"template": "templates/person", "name": "Single", "position": [2, 0, 8]},
	{"template": "templates/crowd_group", "name": "Grouped", "position": [-2, 0, 12]},
	{"template": "templates/hazard", "name": "Spikes", "position": [-3, 0.5, 4], "scale": [2, 1, 2]},
	{"template": "templates/fence", "name": "Fence", "position": [3.5, 0.5, 2], "scale": [0.6, 1, 3]},
	{"template": "templates/zombie", "position": [3, 0, 20], "rotation": [0, 180, 0]},
	{"template": "templates/boss", "position": [0, 0, 24]},
	{"template": "templates/finish", "position": [0, 0, 28]}]}})";

/// A finish beyond a gap no jump clears: every play falls.
const char* kCliff = R"({"title": "Cliff", "description": "No way over.", "root": {"name": "Cliff", "children": [
	{"template": "templates/ground", "position": [0, -0.5, 1], "scale": [10, 1, 10]},
	{"template": "templates/player"},
	{"template": "templates/ground", "position": [0, -0.5, 45], "scale": [10, 1, 10]},
	{"template": "templates/finish", "position": [0, 0, 45]}]}})";

// Keeps the owner of the content together with what was resolved against it, so one local variable
// keeps content alive for as long as main and level are used.
struct Loaded
{
	std::unique_ptr<GameContent> content;
	const Template* main = nullptr;
	StagedLevel level;
};

// Uses EXPECT because gtest's ASSERT macros work only in functions that return void. On failure
// the test is marked as failed and a partly filled result comes back: main is null, or level keeps
// its default value.
Loaded Load(const std::filesystem::path& dir, const std::string& level)
{
	Loaded l;
	LoadErrors errors;
	std::ostringstream err;
	l.main = LoadPlayableContent(dir, l.content, errors, err);
	EXPECT_NE(l.main, nullptr) << err.str();
	// The lookup below dereferences main, so a failed load has to return here.
	if (l.main == nullptr)
		return l;
	std::string error;
	// The level can be a campaign number such as "1" or a template name such as "levels/pieces". A
	// name also works for a level outside the campaign's list.
	const std::optional<StagedLevel> staged = ResolveLevel(level, *l.main, l.content->Library(), error);
	EXPECT_TRUE(staged.has_value()) << error;
	if (staged)
		l.level = *staged;
	return l;
}

::testing::AssertionResult ColourIs(const Image& image, const Vec2& pixel, const Color& want)
{
	// Rounds down instead of casting directly: a cast would turn -0.4 into 0 and accept a point
	// just outside the picture, while floor gives -1, which the bounds check rejects.
	const int x = static_cast<int>(std::floor(pixel.x));
	const int y = static_cast<int>(std::floor(pixel.y));
	if (x < 0 || y < 0 || x >= image.width || y >= image.height)
		return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside the picture";
	const Color got = image.At(x, y);
	// Compares red, green and blue but not alpha. The tolerance of 2.5/255 accepts a channel that
	// is two 8-bit steps off and refuses one that is three off.
	for (int k = 0; k < 3; ++k)
		if (std::abs(got[k] - want[k]) > 2.5f / 255.0f)
			return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", " << got.b
												 << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
	return ::testing::AssertionSuccess();
}

TEST(KitPreview, DrawsEachPieceWhereItStandsInItsColour)
{
	test::TempFolder folder;
	// The level's file is written into the content folder, but the campaign lists only level01.
	// That is why the level is previewed by name and has number 0 below.
	const std::filesystem::path content = scenario::ContentWith(folder, {{"levels/pieces", kPieces}}, {"levels/level01"});
	const std::filesystem::path png = folder / "pieces.png";
	const test::ToolRun run = test::RunTool(RunKit, {"preview", "levels/pieces", "--png", png.string(), "--content", content.string()});
	ASSERT_EQ(run.status, kExitOk) << run.out << run.err;
	std::string error;
	const std::optional<Image> image = ReadPng(png, error);
	ASSERT_TRUE(image.has_value()) << error;

	// The same level surveyed in-process gives the picture's mapping from the world to pixels.
	Loaded l = Load(content, "levels/pieces");
	ASSERT_EQ(l.level.number, 0) << "not in the campaign";
	const LevelSurvey survey = SurveyStagedLevel(*l.content, *l.main, l.level, 1);
	PictureOptions options;
	options.heading = PictureHeading(l.level, nullptr, 1);
	const LevelPicture drawn = DrawLevelPicture(survey, options);
	// The view maps world points to pixels of the picture drawn here. It can be used on the
	// picture read from the file only if both have the same size, so a mismatch stops the test.
	ASSERT_EQ(image->width, drawn.image.width);
	ASSERT_EQ(image->height, drawn.image.height);
	// Counts the lone person and the one who leads the group; the rest of the group is not counted
	// as separate persons.
	EXPECT_EQ(survey.Count(PieceKind::Person), 2);
	EXPECT_EQ(survey.Count(PieceKind::Ground), 2);

	// The ring lies 0.3 beyond the person's collider (half of 0.6 wide).
	const float groupRing = 0.3f + 0.3f;
	struct Spot
	{
		const char* what;
		Vec2 xz;
		Color want;
	};
	// The slabs cover z from -2 to 14 and from 17 to 31, so z = 15.5 lies in the gap. They reach 5
	// units to each side, so x = 5.6 is just off the edge. The ground spot at x = -2 mirrors the
	// person at x = 2 and would show a picture flipped left to right.
	for (const Spot& s : {
			 Spot{"hero at the start", {0.0f, 0.0f}, picture::kHero},
			 Spot{"person", {2.0f, 8.0f}, picture::kPerson},
			 Spot{"ground where the person would be mirrored", {-2.0f, 8.0f}, GroundColor(0.0f)},
			 Spot{"person with a group", {-2.0f, 12.0f}, picture::kPerson},
			 Spot{"its group's ring", {-2.0f + groupRing, 12.0f}, picture::kGroup},
			 Spot{"hazard", {-3.0f, 4.0f}, picture::kHazard},
			 Spot{"fence", {3.5f, 2.0f}, picture::kWall},
			 Spot{"ground beside the hazard", {-3.0f, 6.5f}, GroundColor(0.0f)},
			 Spot{"gap between the slabs", {1.3f, 15.5f}, picture::kGap},
			 Spot{"zombie", {3.0f, 20.0f}, picture::kZombie},
			 Spot{"boss", {0.0f, 24.0f}, picture::kBoss},
			 Spot{"off the ground's side", {5.6f, 11.0f}, picture::kGap},
		 })
		EXPECT_TRUE(ColourIs(*image, drawn.view.ToPixel(s.xz), s.want)) << s.what;
	// The finish (4 x 1 at z = 28): checks of half a unit from its corner.
	EXPECT_TRUE(ColourIs(*image, drawn.view.ToPixel({-1.75f, 27.75f}), picture::kFinishLight));
	// The finish's corner is at (-2, 27.5). The first check is centred half a check further in, at
	// (-1.75, 27.75), and its neighbour along x at (-1.25, 27.75) must have the other colour.
	EXPECT_TRUE(ColourIs(*image, drawn.view.ToPixel({-1.25f, 27.75f}), picture::kFinishDark));
}

// Plays one level that is won and one that is lost, comparing the recorded route with the surveyed
// pieces. The losing level is then run again through the command line.
TEST(KitPreview, TheBotsRouteEndsWhereThePlayEnded)
{
	test::TempFolder folder;
	const std::filesystem::path content = scenario::ContentWith(folder, {{"levels/cliff", kCliff}}, {"levels/level01", "levels/cliff"});

	{
		Loaded l = Load(content, "1");
		// Declared after the loaded content so that it is destroyed first: the world is given a
		// pointer to the content's library.
		World world(l.content->Project(), 1);
		world.SetTemplates(&l.content->Library());
		world.SetLogToStderr(false);
		const BotRoute route = PlayBotRoute(world, *l.main, l.level, 1, 30.0);
		ASSERT_TRUE(route.report.won) << route.report.reason;
		// The route records each launch while the report only counts them, so the two must agree.
		// The checks below walk the recorded launches.
		ASSERT_EQ(static_cast<int>(route.launches.size()), route.report.launches);
		EXPECT_EQ(static_cast<int>(route.recruits.size()), route.report.recruits);
		const LevelSurvey survey = SurveyStagedLevel(*l.content, *l.main, l.level, 1);
		const auto finish = std::find_if(survey.pieces.begin(), survey.pieces.end(), [](const Piece& p) { return p.kind == PieceKind::Finish; });
		ASSERT_NE(finish, survey.pieces.end());
		EXPECT_LT(HorizontalDistance(route.end, finish->position), 1.0f) << "the route ends on the finish";
		// Each launch starts where the last one stopped: on the start, then on each recruit in turn.
		const auto hero = std::find_if(survey.pieces.begin(), survey.pieces.end(), [](const Piece& p) { return p.kind == PieceKind::Hero; });
		ASSERT_NE(hero, survey.pieces.end());
		EXPECT_LT(HorizontalDistance(route.launches.front().from, hero->position), 0.1f);
		// Launch k must start where launch k - 1 ended, and near recruit k - 1: launch 1 starts at
		// recruit 0, launch 2 at recruit 1. The wider 0.8 limit leaves room for the hero to stop
		// beside the person's surveyed spot.
		for (size_t k = 1; k < route.launches.size(); ++k)
		{
			EXPECT_LT(HorizontalDistance(route.launches[k].from, route.launches[k - 1].path.back()), 0.1f) << k;
			// Stops the test before recruits[k - 1] could be read past the end, if there were
			// fewer recruits than launches need.
			ASSERT_LE(k, route.recruits.size());
			EXPECT_LT(HorizontalDistance(route.launches[k].from, route.recruits[k - 1].position), 0.8f) << route.recruits[k - 1].name;
		}
	}
	{
		Loaded l = Load(content, "levels/cliff");
		// The cliff is second in the campaign list, and the preview command below relies on that
		// number.
		ASSERT_EQ(l.level.number, 2);
		World world(l.content->Project(), 1);
		world.SetTemplates(&l.content->Library());
		world.SetLogToStderr(false);
		const BotRoute route = PlayBotRoute(world, *l.main, l.level, 1, 20.0);
		EXPECT_FALSE(route.report.won);
		EXPECT_EQ(route.report.reason, "fall");
		EXPECT_GT(route.end.z, 6.0f) << "it ran off the first slab";
		// The near slab ends at z = 6 and the far one begins at z = 40, so an end between them
		// means the route stops in the gap where the hero fell.
		EXPECT_LT(route.end.z, 40.0f);
	}
	const std::filesystem::path png = folder / "cliff.png";
	// Unlike the levels command, preview succeeds even when the bot loses: its job is to write the
	// picture, and the loss is only reported in the output.
	const test::ToolRun run = test::RunTool(RunKit, {"preview", "2", "--bot", "--png", png.string(), "--content", content.string(), "--seconds", "20"});
	EXPECT_EQ(run.status, kExitOk) << run.err;
	// The hero falls on its first launch. The message uses the plural for a count of one too, so
	// the expected text does as well.
	EXPECT_NE(run.out.find("lost (fall) after 1 launches"), std::string::npos) << run.out;
	EXPECT_TRUE(std::filesystem::exists(png));
}

TEST(KitLevelsPictures, OnePicturePerLevelAndAnIndexThatLinksThem)
{
	test::TempFolder folder;
	const std::filesystem::path content = scenario::ContentWith(folder, {{"levels/cliff", kCliff}}, {"levels/level01", "levels/cliff"});
	// Neither "out" nor "pictures" is created here, so the command has to make both folders
	// itself.
	const std::filesystem::path dir = folder / "out" / "pictures";
	const test::ToolRun run =
		test::RunTool(RunKit, {"levels", "--content", content.string(), "--seeds", "1", "--seconds", "20", "--pictures", dir.string()});
	EXPECT_EQ(run.status, kExitContentErrors) << "the cliff is lost: " << run.out << run.err;
	// The count covers the level pictures only; the index page is named separately.
	EXPECT_NE(run.out.find("wrote 2 pictures and " + (dir / "index.html").string()), std::string::npos) << run.out;

	std::vector<std::string> files;
	for (const auto& entry : std::filesystem::directory_iterator(dir))
		files.push_back(entry.path().filename().string());
	// A directory iterator gives entries in no particular order, so the names are sorted before
	// they are compared.
	std::sort(files.begin(), files.end());
	// Compares the whole list, so a stray file fails the test too. Pictures are named by campaign
	// number, not by template: levels/cliff becomes level02.png.
	EXPECT_EQ(files, (std::vector<std::string>{"index.html", "level01.png", "level02.png"}));
	for (const char* png : {"level01.png", "level02.png"})
	{
		std::string error;
		const std::optional<Image> image = ReadPng(dir / png, error);
		ASSERT_TRUE(image.has_value()) << png << ": " << error;
		EXPECT_GT(image->width, 300);
	}

	const std::string html = test::TempFolder::Read(dir / "index.html");
	// Row links and picture sections share anchors built from the level number, such as #level-2.
	// The reasons and the summary use the same wording as the text table.
	for (const char* piece : {"<img src=\"level01.png\"", "<a href=\"level01.png\">", "<img src=\"level02.png\"", "<a href=\"#level-2\">2</a>",
			 "<td>levels/level01</td>", "<td>Cliff</td>", "<td>seed 1: fall</td>", "<th>closest</th>", "2 plays, 1 won; not won every time: 2"})
		EXPECT_NE(html.find(piece), std::string::npos) << piece << "\n" << html;
	// The table's rows as the text table prints them: level 1 won, level 2 lost with its reason.
	const std::vector<std::string> lines = run.Lines();
	ASSERT_GE(lines.size(), 3u);
	EXPECT_NE(html.find("<tr><td><a href=\"#level-1\">1</a></td><td>First steps</td>"), std::string::npos);
	// A row gets the "lost" class only when its level was not won; the row of level 1 above is a
	// bare tr.
	EXPECT_NE(html.find("<tr class=\"lost\"><td><a href=\"#level-2\">"), std::string::npos);
	// The ampersand must not be escaped after the other characters: "<" would become "&lt;" and
	// then "&amp;lt;".
	EXPECT_EQ(EscapeHtml("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
}

TEST(KitPreview, RefusesBadArguments)
{
	struct Bad
	{
		std::vector<std::string> args;
		int status;
		const char* says;
	};
	// The status depends on the kind of mistake. A malformed command line or a number outside the
	// campaign is a usage error, while a level that does not load or a file that cannot be written
	// is a content error. A scale of 2 is refused because it is below the minimum of 4.
	for (const Bad& b : {Bad{{"preview", "1"}, kExitUsage, "--png FILE is required"}, Bad{{"preview", "--png", "x.png"}, kExitUsage, "no LEVEL given"},
			 Bad{{"preview", "999", "--png", "x.png"}, kExitUsage, "the campaign has levels 1 to"},
			 Bad{{"preview", "levels/none", "--png", "x.png"}, kExitContentErrors, "level 'levels/none' does not load"},
			 Bad{{"preview", "1", "--png", "x.png", "--scale", "2"}, kExitUsage, "--scale: expected pixels per unit from 4 to 64"},
			 Bad{{"preview", "1", "--png", "/no/such/folder/x.png"}, kExitContentErrors, "x.png"}})
	{
		const test::ToolRun run = test::RunTool(RunKit, b.args);
		// Labels the case by its second argument, so each case needs at least two.
		EXPECT_EQ(run.status, b.status) << b.args[1];
		EXPECT_NE(run.err.find(b.says), std::string::npos) << run.err;
	}
}

} // namespace
} // namespace lineup
