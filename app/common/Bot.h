#pragma once
// lineup-headless --bot: plays the game as a person would, through the pointer and the go-on action.
#include "app/common/BotPlanner.h"
#include "app/common/BotView.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/platform/InputScript.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lineup {

class World;

/// Each frame the bot looks at what the player could see (BotView: the people, the boss, zombies,
/// hazards, the finish, the hero's place and heading, the screen shown), and answers through
/// world().input() only: it taps the go-on action on the start, passed and failed screens (again after
/// a while when a block swallowed the tap), and while the hero stands it picks the next launch
/// (BotPlanner), presses, drags sideways by the pixels the aim needs (the hero's `sensivity`
/// degrees per pixel), checks the aim on the screen, corrects it and releases. In arrow mode it waits
/// for the hero's turn and run before it touches the screen again. It never writes game state.
///
/// Where the level lets taps break blocks (a hazard in the way), the bot presses on the first such
/// block for its aim, and taps the others on the screen while the hero runs toward them (a tap during
/// a run reaches no hero rule), but never so late that the release could land after the hero stops.
///
/// Human touches: a reaction time before each press and tap and a drag spread over a few frames, both
/// drawn from the bot's own generator, so different seeds play slightly differently. The screen is
/// the input's screen size.
class Bot
{
public:
	explicit Bot(uint32_t seed = 1);

	/// To write losing scripts: after `loseAfter` launches the bot takes the first launch it foresees
	/// ending in `loseBy` (until then, and while it sees none, it plays to win), and then touches
	/// nothing more.
	std::optional<RunForecast::End> loseBy;
	int loseAfter = 0;

	/// Call once per frame after Input::BeginFrame and before World::Frame: looks at the world as the
	/// last frame left it and feeds this frame's input.
	void Act(World& world);

	/// Releases made (each one a launch request).
	int Launches() const { return mLaunches; }
	/// Every input event the bot fed, in order, with its frame: an input script of the play.
	const std::vector<InputEvent>& Played() const { return mPlayed; }
	/// Called with a JSON description of each decision ("go", "aim", "release").
	std::function<void(const nlohmann::json&)> onDecision;

private:
	enum class Phase
	{
		Watching,  ///< waiting for the hero to stand
		Dragging,  ///< pointer held, moving toward the aim
		Checking,  ///< pointer held at the aim; compare with the screen, correct or release
		Launched,  ///< released; waiting for the hero to turn or run
	};

	void Feed(World& world, InputEvent::Kind kind, const Vec2& at);
	void StartAim(World& world, const BotView& view);
	/// While the hero runs: one press or release of a tap on the next block to break.
	void TapDuringRun(World& world, const BotView& view);
	void ResetLevel();
	int ReactionFrames();

	Random mRandom;
	BotPlanner mPlanner;
	BotView mLast;
	bool mHasLast = false;
	double mLastGameTime = 0.0;

	// The hero being played and how long it has stood still.
	ObjectRef mHero;
	Vec3 mHeroPosition{0.0f};
	float mHeroYaw = 0.0f;
	int mStillFrames = 0;
	float mStillTime = 0.0f;
	std::vector<ObjectRef> mVisited;

	Phase mPhase = Phase::Watching;
	int mWaitFrames = 0;
	int mReaction = -1;
	int mWaitedFrames = 0;
	LaunchPlan mPlan;
	Vec2 mPointer{0.0f};
	Vec2 mDragFrom{0.0f};
	float mDragPixels = 0.0f;
	int mDragFrames = 0;
	int mDragDone = 0;
	int mCorrections = 0;
	int mPowerAtRelease = 0;
	Vec3 mReleasedAt{0.0f};
	float mReleasedYaw = 0.0f;
	/// Game time by which the hero is expected to have stopped; taps end well before.
	double mRunEndsAt = 0.0;
	std::vector<ObjectRef> mToBreak;
	bool mTapHeld = false;

	int mGoWait = -1;
	/// The losing launch has been made (see loseBy).
	bool mLost = false;
	bool mLosingLaunch = false;
	int mLaunches = 0;
	std::vector<InputEvent> mPlayed;
};

/// A pixel where a tap lands on `block` (the first tappable thing under it is the block itself), or
/// nothing when no such pixel is on the screen.
std::optional<Vec2> TapPointOn(const BotView& view, World& world, const ObjectRef& block);

/// `events` as an input script (docs/headless.md) that plays them in the same frames: one line each,
/// the time as the frame's start in seconds.
std::string InputScriptText(const std::vector<InputEvent>& events);

} // namespace lineup
