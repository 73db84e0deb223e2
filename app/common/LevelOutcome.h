#pragma once
// Watches one level being played: whether it is won or lost, why it was lost, and what the play took.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lineup {

class MainScript;
class World;

/// Reasons of a loss as the tables and the losing scripts name them.
namespace loss {
inline constexpr const char* kFall = "fall";
inline constexpr const char* kZombie = "zombie";
inline constexpr const char* kHazard = "hazard";
inline constexpr const char* kStronger = "stronger person";
inline constexpr const char* kFight = "lost fight";
inline constexpr const char* kFailTrigger = "fail trigger";
inline constexpr const char* kDeath = "death";
inline constexpr const char* kTimeout = "timeout";
inline constexpr const char* kFightWithoutFinish = "won the fight, never reached the finish";
} // namespace loss

/// Follows the first hero it sees (the MainScript on the object tagged "Ball") and reads its state
/// after each frame; a later hero (another level instance) is not followed.
class LevelOutcome
{
public:
	enum class Result
	{
		Playing,
		Won,  ///< the finish was reached and the win shown (the hero's state 3 after the finish)
		Lost, ///< the hero's state 2
	};

	/// Call after each World::Frame; `frame` is the frame just run.
	void AfterFrame(World& world, int64_t frame);
	/// Ends a play that ran out of time: Playing becomes Lost with the reason "timeout", or the
	/// reason that a won fight never led to the finish.
	void TimeOut();

	Result result = Result::Playing;
	/// Why the level was lost (one of the loss:: names); empty otherwise.
	std::string reason;
	/// Launches (runs begun) and recruits (people taken in; a crowd follower the hero runs into again
	/// is not counted twice).
	int launches = 0;
	int recruits = 0;
	/// Frames at which the level went into play and at which the finish was touched; -1 until then.
	int64_t startFrame = -1;
	int64_t finishFrame = -1;
	/// The boss was beaten in a fight.
	bool wonFight = false;
	/// The people taken in, in the order they were taken, each where it was last seen waiting.
	struct Recruit
	{
		std::string name;
		Vec3 position{0.0f};
		int64_t frame = 0;
	};
	std::vector<Recruit> recruitOrder;
	/// The nearest the hero came to a hazard or a live zombie while in play, edge to edge in scene
	/// units (horizontal, among those within a person's height); negative until it was near one.
	float closestDanger = -1.0f;

private:
	std::string ReasonOfDeath(World& world, const MainScript& hero) const;

	ObjectRef mHero;
	/// The people of the level as first seen. One seen dying or fighting that is gone later was not
	/// absorbed.
	struct Person
	{
		ObjectRef object;
		bool outOfPlay = false;
		bool recruited = false;
		Vec3 lastSeen{0.0f};
	};
	void MeasureDanger(World& world, const MainScript& hero);
	std::vector<Person> mPeople;
	bool mSeen = false;
	bool mWasMoving = false;
	bool mWasDead = false;
	bool mWasFighting = false;
	int mPower = 0;
};

} // namespace lineup
