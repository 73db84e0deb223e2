#pragma once
// The bot's foresight: where a launch along a heading ends, stepped the way the hero runs (straight
// on at its speed, following rises of the ground, jumping at gaps, falling where there is none).
#include "app/common/BotView.h"
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace lineup {

class PhysicsWorld;

/// How a run ends.
struct RunForecast
{
	enum class End
	{
		Recruit,  ///< the hero stops on `who`, a waiting person
		Finish,   ///< the finish is touched: the level is won
		Fight,    ///< the boss is touched and the fight with `who` is lost
		Fall,
		Hazard,
		Zombie,
		Stronger, ///< numbers mode: `who` is stronger than the hero
		Tripped,  ///< a fail trigger riding with the hero met the ground (a wall at its chest)
		TooLong,  ///< none of these within the time looked at
	};
	End end = End::TooLong;
	/// Game seconds from the launch to the end.
	float seconds = 0.0f;
	Vec3 point{0.0f};
	ObjectRef who;
	/// The run met the boss. A lost fight ends it (End::Fight); after a won one (`fightWon`) the hero
	/// runs on, and `end` tells where that run ends.
	bool foughtBoss = false;
	bool fightWon = false;

	/// The run ends with the hero alive: a recruit, or the finish.
	bool Survives() const { return end == End::Recruit || end == End::Finish; }

	/// Short names: "recruit", "finish", "fight", "fall", "hazard", "zombie", "stronger", "trigger",
	/// "too long".
	static const char* NameOf(End e);
	/// The end named `name` (as NameOf gives it), or nothing.
	static std::optional<End> EndNamed(const std::string& name);
};

/// What the launch rules will do with an aim, seen before the release.
struct LaunchForecast
{
	/// The heading the hero will run along (the aim, or the heading to the person the sweep finds).
	float heading = 0.0f;
	/// The sweep found a person (or the boss) with ground all the way: the hero runs at it and the
	/// camera follows it; otherwise the launch is a free run (a crowd then runs off on its own).
	bool targeted = false;
	/// The person or boss the sweep found first, if any.
	ObjectRef swept;
	RunForecast run;
	/// Breakable blocks on the way that must be broken before the hero gets there, nearest first.
	std::vector<ObjectRef> toBreak;
};

/// Uses the physics world's ray and box queries for the ground and the launch sweep, and the view for
/// everything that moves or can be touched. Valid for the view it was made with.
class RunPredictor
{
public:
	RunPredictor(const BotView& view, const PhysicsWorld& physics);

	/// The launch from the hero's place with the aim at `aimHeading` (degrees), `delay` game seconds
	/// from now (the rest of the drag, an arrow-mode turn): zombies close in meanwhile. With
	/// `breakBlocks`, breakable blocks do not stop the run: they are listed in `toBreak`.
	LaunchForecast Launch(float aimHeading, float delay, bool breakBlocks) const;

	/// A run from `from` along `heading` starting `delay` game seconds from now, looked at for at most
	/// `horizon` game seconds. With `toBreak` set, breakable blocks the run meets are appended to it
	/// (once each) instead of ending the run.
	RunForecast Run(const Vec3& from, float heading, float delay, float horizon, std::vector<ObjectRef>* toBreak = nullptr) const;

	/// Ground below every sample 0.5 apart on the line from `from` toward `to` (the launch's test).
	bool GroundAllTheWay(const Vec3& from, const Vec3& to) const;

	/// Whether a side of `sideSize` fighters (the hero and its crowd) outlasts a boss of `hitPoints`
	/// when each blow takes `bossAttack` hit points from the boss or fighters from the side.
	static bool FightIsWon(int hitPoints, int bossAttack, int sideSize);

private:
	/// Hit distance of a downward ray from `origin` against the hero's ground mask, if it hits.
	std::optional<float> CastDown(const Vec3& origin, float maxDistance) const;
	bool Grounded(const Vec3& position) const;

	const BotView& mView;
	const SeenHero& mHero;
	const PhysicsWorld& mPhysics;
};

} // namespace lineup
