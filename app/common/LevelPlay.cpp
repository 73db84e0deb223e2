/*
 * Plays one level in fixed steps of a sixtieth of a second and sums it up in a LevelReport; the
 * other functions read the mode and the level list from templates without running anything.
 * PlayLevel stages the level, then for each frame feeds input, runs the world and lets
 * LevelOutcome judge, until the result is settled or the frames run out.
 */
#include "app/common/LevelPlay.h"

#include "app/common/Bot.h"
#include "app/common/LevelOutcome.h"
#include "app/common/LevelStage.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/hero/MainScript.h"
#include "game/level/LevelScript.h"

#include <chrono>
#include <cmath>
#include <optional>

namespace lineup {

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

} // namespace

std::string ModeOf(const Template& level)
{
	const MainScript* hero = FindInTree<MainScript>(level.Root());
	if (hero == nullptr)
		return "no hero";
	// Numbers mode takes precedence when both flags are set.
	std::string mode = hero->isNumbersMode ? "numbers" : hero->isCrowdMode ? "crowd" : "single";
	if (hero->isArrowRotating)
		mode += "+arrow";
	if (!hero->cameraIsFollow)
		mode += "+travel";
	return mode;
}

int CampaignLength(const Template& mainScene)
{
	const LevelScript* flow = FindInTree<LevelScript>(mainScene.Root());
	return flow == nullptr ? 0 : static_cast<int>(flow->levels.size());
}

std::vector<std::string> CampaignLevels(const Template& mainScene)
{
	std::vector<std::string> names;
	// A list entry without a template gives an empty name, so positions still match the level
	// list.
	if (const LevelScript* flow = FindInTree<LevelScript>(mainScene.Root()))
		for (const auto& level : flow->levels)
			names.push_back(level.tmpl != nullptr ? level.tmpl->Name() : std::string());
	return names;
}

LevelReport PlayLevel(World& world, const Template& mainScene, const LevelPlayOptions& options)
{
	LevelReport report;
	report.level = options.level;
	const LevelScript* listed = FindInTree<LevelScript>(mainScene.Root());
	StagedLevel staged;
	staged.number = options.levelTemplate != nullptr ? 0 : options.level;
	staged.level = options.levelTemplate;
	// A template given in the options wins; the campaign's list is consulted only without one.
	if (staged.level == nullptr && listed != nullptr && !listed->levels.empty())
		staged.level = listed->levels[listed->TemplateIndexFor(options.level)].tmpl;
	if (staged.level != nullptr)
	{
		report.templateName = staged.level->Name();
		report.title = staged.level->Title();
		report.mode = ModeOf(*staged.level);
	}
	StageLevel(world, mainScene, staged);

	Bot own(options.botSeed);
	Bot& bot = options.bot != nullptr ? *options.bot : own;
	std::optional<InputScriptPlayer> script;
	if (options.script != nullptr)
		script.emplace(*options.script);
	LevelOutcome outcome;
	// 90 seconds make 5400 frames.
	const int64_t frames = std::llround(options.maxSeconds * 60.0);
	int64_t frame = 0;
	for (; frame < frames && outcome.result == LevelOutcome::Result::Playing; ++frame)
	{
		// Input has to be in place before World::Frame, and the outcome is read after it.
		world.input().BeginFrame();
		if (script)
			script->Feed(frame, world.input());
		else
			bot.Act(world);
		if (options.frameSeconds != nullptr)
		{
			const auto begin = std::chrono::steady_clock::now();
			world.Frame(kFrameTime);
			options.frameSeconds->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
		}
		else
			world.Frame(kFrameTime);
		outcome.AfterFrame(world, frame);
		if (options.afterFrame)
			options.afterFrame(world, outcome, frame);
	}
	outcome.TimeOut();

	// Already a count, not an index: a play decided in frame 99 has run 100 frames.
	report.frames = frame;
	report.won = outcome.result == LevelOutcome::Result::Won;
	report.reason = outcome.reason;
	report.launches = outcome.launches;
	report.recruits = outcome.recruits;
	report.startFrame = outcome.startFrame;
	report.closestDanger = outcome.closestDanger;
	// Both frames must be known, since -1 means not reached. Start 120 and finish 720 give 10
	// seconds.
	if (outcome.startFrame >= 0 && outcome.finishFrame >= 0)
		report.secondsToFinish = static_cast<double>(outcome.finishFrame - outcome.startFrame) / 60.0;
	return report;
}

} // namespace lineup
