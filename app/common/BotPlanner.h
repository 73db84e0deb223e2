#pragma once
// The bot's choice of the next launch: the people it can take, the boss when its side can beat it,
// then the finish; never a run it foresees ending in a fall, a zombie, a hazard, a stronger person
// or a lost fight.
#include "app/common/BotView.h"
#include "app/common/RunPredictor.h"

#include <optional>
#include <vector>

namespace lineup {

class PhysicsWorld;

struct LaunchPlan
{
	enum class Goal
	{
		Recruit, ///< a waiting person not taken before
		Revisit, ///< a person taken before (only to get somewhere)
		Finish,  ///< the finish, maybe through the boss
		Wait,    ///< nothing worth it now, but a later release does better (a mover passes)
		Gamble,  ///< nothing looks safe: the least bad aim
	};
	Goal goal = Goal::Gamble;
	/// Heading the aim must show at the release, degrees.
	float heading = 0.0f;
	/// What the bot aimed at: a person, the boss, or empty for the finish.
	ObjectRef target;
	LaunchForecast forecast;
	float score = 0.0f;
};

class BotPlanner
{
public:
	/// The best launch from where the hero stands, or nothing without a hero. `visited` holds the people
	/// the hero has stood on; `delay` is the game time until the release (zombies close in). With
	/// `mayWait`, a plan whose goal is Wait says that a later release does better than any now.
	std::optional<LaunchPlan> Choose(const BotView& view, const PhysicsWorld& physics, const std::vector<ObjectRef>& visited, float delay,
		bool mayWait = true) const;

	/// A launch from where the hero stands that the bot foresees ending in `end` (a way to lose, for
	/// writing losing scripts): aims at everything in sight and all round, blocks left unbroken; the
	/// soonest such end wins. Nothing when no aim leads there now.
	std::optional<LaunchPlan> ChooseLoss(const BotView& view, const PhysicsWorld& physics, RunForecast::End end, float delay) const;

	/// The name of a goal for traces and tables ("recruit", "finish", ...).
	static const char* GoalName(LaunchPlan::Goal goal);
};

} // namespace lineup
