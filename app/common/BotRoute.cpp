/*
 * Plays one level through PlayLevel and records the hero's route from a per-frame callback. The
 * callback compares the outcome's running totals with its own counters and appends only what is
 * new. Its state lives in PlayRoute's locals, captured by reference, so it is valid only until
 * PlayRoute returns.
 */
#include "app/common/BotRoute.h"

#include "app/common/LevelOutcome.h"
#include "app/common/LevelStage.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"

namespace lineup {

BotRoute PlayBotRoute(World& world, const Template& mainScene, const StagedLevel& level, uint32_t seed, double maxSeconds)
{
	LevelPlayOptions options;
	options.level = level.number > 0 ? level.number : 1;
	options.levelTemplate = level.number > 0 ? nullptr : level.level;
	options.botSeed = seed;
	options.maxSeconds = maxSeconds;
	return PlayRoute(world, mainScene, std::move(options));
}

BotRoute PlayRoute(World& world, const Template& mainScene, LevelPlayOptions options)
{
	BotRoute route;
	ObjectRef hero;
	int launches = 0;
	size_t recruits = 0;
	Vec3 last(0.0f);
	options.afterFrame = [&](World& w, const LevelOutcome& outcome, int64_t) {
		if (hero == nullptr)
			if (GameObject* ball = w.scene().FindWithTag(tags::Ball()); ball != nullptr && ball->GetComponent<MainScript>() != nullptr)
				hero = ObjectRef(ball);
		// The hero's place before this frame's run began is where it stood.
		const Vec3 before = last;
		const bool alive = hero != nullptr && !hero->IsDestroyed();
		// Once the hero is gone, last keeps its final place, which becomes route.end.
		if (alive)
			last = hero->transform().Position();
		// A new path opens with the release point, then gains this frame's place below, so it has
		// two points at once while the hero lives.
		for (; launches < outcome.launches; ++launches)
			route.launches.push_back({before, {before}});
		if (alive && !route.launches.empty())
			route.launches.back().path.push_back(last);
		for (; recruits < outcome.recruitOrder.size(); ++recruits)
			route.recruits.push_back({outcome.recruitOrder[recruits].name, outcome.recruitOrder[recruits].position});
	};
	route.report = PlayLevel(world, mainScene, options);
	route.end = last;
	return route;
}

} // namespace lineup
