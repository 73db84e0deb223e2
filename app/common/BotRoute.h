#pragma once
// The bot's run through one level, kept for drawing: each launch's line, the stops, the recruits in
// order, and where and why it was lost.
#include "app/common/LevelPlay.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lineup {

struct StagedLevel;

struct BotRoute
{
	struct Launch
	{
		/// Where the hero stood at the release (a stop).
		Vec3 from{0.0f};
		/// The hero's place after each frame of the run, until the next launch or the end.
		std::vector<Vec3> path;
	};
	std::vector<Launch> launches;
	/// The people taken in, in order, where they waited.
	struct Recruit
	{
		std::string name;
		Vec3 position{0.0f};
	};
	std::vector<Recruit> recruits;
	/// The hero's last place seen in play (where it won, or where it was lost).
	Vec3 end{0.0f};
	LevelReport report;
};

/// PlayLevel with `options` (the bot or a script), recording the route (options.afterFrame is taken
/// for that).
BotRoute PlayRoute(World& world, const Template& mainScene, LevelPlayOptions options);

/// Plays `level` with the bot seeded `seed` in `world` (fresh, its templates set, normally seeded
/// `seed` too) and records its route; `maxSeconds` as LevelPlayOptions::maxSeconds.
BotRoute PlayBotRoute(World& world, const Template& mainScene, const StagedLevel& level, uint32_t seed, double maxSeconds);

} // namespace lineup
