#pragma once
// Plays one level of the campaign on its own, with the bot or an input script, and reports how it went.
#include "engine/platform/InputScript.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lineup {

class Bot;
class Template;
class World;

struct LevelPlayOptions
{
	/// The level number (1-based) stored before the main scene is created, as a player who reached it.
	int level = 1;
	/// Seed of the bot's own generator (the world's seed is the caller's).
	uint32_t botSeed = 1;
	/// Real seconds before the play is given up.
	double maxSeconds = 90.0;
	/// Input to play instead of the bot; null: the bot plays.
	const std::vector<InputEvent>* script = nullptr;
	/// The bot to play with (its settings and what it fed stay with the caller); null: one of its own,
	/// seeded with `botSeed`.
	Bot* bot = nullptr;
	/// Where to add the seconds each World::Frame of the play took, one entry per frame (for the
	/// benchmarks); null: frames are not timed.
	std::vector<double>* frameSeconds = nullptr;
};

struct LevelReport
{
	int level = 0;
	/// The level's template name ("levels/level01") and its title.
	std::string templateName;
	std::string title;
	/// "single", "crowd" or "numbers", with "+arrow" and "+travel" (the camera travels at launches).
	std::string mode;
	bool won = false;
	/// Why it was lost (LevelOutcome's loss:: names); empty when won.
	std::string reason;
	int launches = 0;
	int recruits = 0;
	/// Real seconds from the start of play to touching the finish; negative when never reached.
	double secondsToFinish = -1.0;
	/// Frames run in all.
	int64_t frames = 0;
	/// The frame in which the hero's play began; -1 when it never did.
	int64_t startFrame = -1;
};

/// The number of levels in the main scene's level list (the LevelScript on its object tagged
/// "LevelObject"), read from the template without creating it; 0 if it has none.
int CampaignLength(const Template& mainScene);

/// Creates `mainScene` in `world` (which must be fresh, with its templates set) with the stored level
/// number `options.level`, and plays at 60 frames per real second: the go-on action starts the level,
/// then the bot or the script plays until the level is won or lost or time runs out. The world keeps
/// the stored preferences it was given (use an in-memory store).
LevelReport PlayLevel(World& world, const Template& mainScene, const LevelPlayOptions& options);

} // namespace lineup
