#include "app/common/BotPlanner.h"

#include "game/common/Heading.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lineup {

namespace {

constexpr float kRejected = -std::numeric_limits<float>::infinity();
/// How far ahead the planner looks for a better moment to release, game seconds.
constexpr int kLookAheadSteps = 12;
constexpr float kLookAheadStep = 0.25f;

bool Contains(const std::vector<ObjectRef>& list, const ObjectRef& o)
{
	return o != nullptr && std::find(list.begin(), list.end(), o) != list.end();
}

float HeadingTo(const Vec3& from, const Vec3& to, float whenZero)
{
	return HeadingOfOffset(to.x - from.x, to.z - from.z, whenZero);
}

/// Worth of a foreseen launch; kRejected for one that loses the level. New people come first (the
/// side grows), then the finish (through the boss, when the side can beat it), then people already
/// taken; shorter runs are better within each kind.
float Score(const LaunchForecast& f, const BotView& view, const std::vector<ObjectRef>& visited, LaunchPlan::Goal& goal)
{
	const SeenHero& hero = *view.hero;
	const RunForecast& run = f.run;
	switch (run.end)
	{
	case RunForecast::End::Recruit:
	{
		const bool follower = std::any_of(view.people.begin(), view.people.end(), [&](const SeenPerson& p) { return p.following && p.object == run.who; });
		// Once the boss is beaten the level is won but for the finish: people no longer matter.
		const bool bossBeaten = view.boss && view.boss->hitPoints <= 0;
		if (follower || bossBeaten || Contains(visited, run.who))
		{
			goal = LaunchPlan::Goal::Revisit;
			return 50.0f - run.seconds;
		}
		goal = LaunchPlan::Goal::Recruit;
		float score = 1000.0f - run.seconds * 10.0f;
		// A free run sets a crowd running off on its own: only worth it when nothing else is.
		if (hero.crowdMode && !f.targeted && hero.sideSize > 1)
			score -= 900.0f;
		return score;
	}
	case RunForecast::End::Finish:
		goal = LaunchPlan::Goal::Finish;
		return 500.0f - run.seconds * 5.0f;
	case RunForecast::End::Fight:
	case RunForecast::End::Fall:
	case RunForecast::End::Hazard:
	case RunForecast::End::Zombie:
	case RunForecast::End::Stronger:
	case RunForecast::End::Tripped:
	case RunForecast::End::TooLong:
		break;
	}
	return kRejected;
}

} // namespace

const char* BotPlanner::GoalName(LaunchPlan::Goal goal)
{
	switch (goal)
	{
	case LaunchPlan::Goal::Recruit: return "recruit";
	case LaunchPlan::Goal::Revisit: return "revisit";
	case LaunchPlan::Goal::Finish: return "finish";
	case LaunchPlan::Goal::Wait: return "wait";
	case LaunchPlan::Goal::Gamble: return "gamble";
	}
	return "?";
}

std::optional<LaunchPlan> BotPlanner::Choose(const BotView& view, const PhysicsWorld& physics, const std::vector<ObjectRef>& visited, float delay,
	bool mayWait) const
{
	if (!view.hero)
		return std::nullopt;
	const SeenHero& hero = *view.hero;
	const RunPredictor predictor(view, physics);
	const bool canBreak = view.camera.has_value() && view.tapMask.bits != 0;

	// Where a player would aim: at each person and the boss, and across each finish.
	struct Aim
	{
		float heading;
		ObjectRef target;
	};
	std::vector<Aim> aims;
	for (const SeenPerson& p : view.people)
		if (p.waiting && !p.following && HorizontalDistance(p.position, hero.position) > 0.05f)
			aims.push_back({HeadingTo(hero.position, p.position, hero.aimYaw), p.object});
	if (view.boss && view.boss->waiting)
		aims.push_back({HeadingTo(hero.position, view.boss->position, hero.aimYaw), view.boss->object});
	for (const SeenBox& finish : view.finishes)
	{
		// Points across the wide side of the finish line.
		const bool wideInX = finish.halfExtents.x >= finish.halfExtents.z;
		const float halfWidth = wideInX ? finish.halfExtents.x : finish.halfExtents.z;
		for (const float f : {0.0f, -0.3f, 0.3f, -0.6f, 0.6f})
		{
			Vec3 point = finish.center;
			(wideInX ? point.x : point.z) += f * halfWidth;
			aims.push_back({HeadingTo(hero.position, point, hero.aimYaw), nullptr});
		}
	}

	auto consider = [&](const Aim& aim, float wait, std::optional<LaunchPlan>& best) {
		LaunchPlan plan;
		plan.heading = aim.heading;
		plan.target = aim.target;
		// In arrow mode the hero turns to the aim before it runs; zombies keep coming meanwhile.
		const float turn = hero.arrowMode && hero.angleSpeed > 0.0f ? std::abs(ShortestAngle(hero.yaw, aim.heading)) / hero.angleSpeed : 0.0f;
		plan.forecast = predictor.Launch(aim.heading, wait + turn, canBreak);
		plan.score = Score(plan.forecast, view, visited, plan.goal);
		// Every block to break is a tap that has to land in time.
		if (plan.score != kRejected)
			plan.score -= 40.0f * static_cast<float>(plan.forecast.toBreak.size());
		if (plan.score != kRejected && (!best || plan.score > best->score))
			best = plan;
	};
	auto bestAt = [&](float wait) {
		std::optional<LaunchPlan> best;
		for (const Aim& aim : aims)
			consider(aim, wait, best);
		return best;
	};
	auto worthIt = [](const std::optional<LaunchPlan>& p) {
		return p && (p->goal == LaunchPlan::Goal::Recruit || p->goal == LaunchPlan::Goal::Finish);
	};

	std::optional<LaunchPlan> best = bestAt(delay);
	if (worthIt(best))
		return best;
	// A mover in the way now may be gone in a moment: if a later release does better, wait for it.
	for (int k = 1; mayWait && k <= kLookAheadSteps; ++k)
		if (std::optional<LaunchPlan> later = bestAt(delay + kLookAheadStep * static_cast<float>(k)); worthIt(later))
		{
			later->goal = LaunchPlan::Goal::Wait;
			return later;
		}
	if (best)
		return best;

	// Nothing aimed at works: look for a clear line to a finish in a fan around it.
	for (const SeenBox& finish : view.finishes)
	{
		const float toFinish = HeadingTo(hero.position, finish.center, hero.aimYaw);
		for (int i = 1; i <= 20 && !best; ++i)
			for (const float side : {1.0f, -1.0f})
				consider({toFinish + side * 3.0f * static_cast<float>(i), nullptr}, delay, best);
	}
	if (best)
		return best;

	// A player with no good move still tries for the finish (or straight on).
	LaunchPlan gamble;
	gamble.goal = LaunchPlan::Goal::Gamble;
	gamble.heading = view.finishes.empty() ? hero.aimYaw : HeadingTo(hero.position, view.finishes.front().center, hero.aimYaw);
	gamble.forecast = predictor.Launch(gamble.heading, delay, canBreak);
	gamble.score = kRejected;
	return gamble;
}

std::optional<LaunchPlan> BotPlanner::ChooseLoss(const BotView& view, const PhysicsWorld& physics, RunForecast::End end, float delay) const
{
	if (!view.hero)
		return std::nullopt;
	const SeenHero& hero = *view.hero;
	const RunPredictor predictor(view, physics);
	std::vector<float> headings;
	auto toward = [&](const Vec3& p) { headings.push_back(HeadingTo(hero.position, p, hero.aimYaw)); };
	for (const SeenPerson& p : view.people)
		if (p.waiting && !p.following)
			toward(p.position);
	if (view.boss)
		toward(view.boss->position);
	for (const SeenZombie& z : view.zombies)
		toward(z.position);
	for (const SeenHazard& h : view.hazards)
		toward(h.box.center);
	for (const SeenBox& g : view.grounds)
		toward(g.center);
	for (int i = 0; i < 72; ++i)
		headings.push_back(hero.aimYaw + 5.0f * static_cast<float>(i));

	std::optional<LaunchPlan> best;
	for (const float heading : headings)
	{
		const float turn = hero.arrowMode && hero.angleSpeed > 0.0f ? std::abs(ShortestAngle(hero.yaw, heading)) / hero.angleSpeed : 0.0f;
		LaunchPlan plan;
		plan.goal = LaunchPlan::Goal::Gamble;
		plan.heading = heading;
		plan.forecast = predictor.Launch(heading, delay + turn, false);
		if (plan.forecast.run.end != end)
			continue;
		plan.target = plan.forecast.run.who;
		plan.score = -plan.forecast.run.seconds - turn;
		if (!best || plan.score > best->score)
			best = plan;
	}
	return best;
}

} // namespace lineup
