#pragma once
// Plays one level of the campaign on its own, with the bot or an input script, and reports how it went.
#include "engine/core/GameObject.h"
#include "engine/platform/InputScript.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lineup {

class Bot;
class LevelOutcome;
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
	/// A template to play in place of the campaign's level (a level not in the list yet); null: the
	/// campaign's level `level`.
	const Template* levelTemplate = nullptr;
	/// Called after each frame with the outcome so far (to follow the play, as the kit's pictures do);
	/// may be empty.
	std::function<void(World&, const LevelOutcome&, int64_t frame)> afterFrame;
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
	/// The nearest the hero came to a hazard or a live zombie while in play, edge to edge in scene
	/// units; negative when the level has neither.
	float closestDanger = -1.0f;
};

/// The first T on `root` or below it (depth first), or null.
template <class T>
T* FindInTree(const GameObject& root)
{
	if (T* t = root.GetComponent<T>())
		return t;
	for (const Transform* child : root.transform().Children())
		if (T* t = FindInTree<T>(child->Owner()))
			return t;
	return nullptr;
}

/// A level template's mode as the tables name it: "single", "crowd" or "numbers", with "+arrow" and
/// "+travel" (the camera travels at launches); "no hero" without one.
std::string ModeOf(const Template& level);

/// The number of levels in the main scene's level list (the LevelScript on its object tagged
/// "LevelObject"), read from the template without creating it; 0 if it has none.
int CampaignLength(const Template& mainScene);

/// The template names of the main scene's level list, in play order ("levels/level01", ...).
std::vector<std::string> CampaignLevels(const Template& mainScene);

/// Creates `mainScene` in `world` (which must be fresh, with its templates set) with the stored level
/// number `options.level`, and plays at 60 frames per real second: the go-on action starts the level,
/// then the bot or the script plays until the level is won or lost or time runs out. The world keeps
/// the stored preferences it was given (use an in-memory store).
LevelReport PlayLevel(World& world, const Template& mainScene, const LevelPlayOptions& options);

} // namespace lineup
