#include "app/common/Bot.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "game/common/Heading.h"
#include "game/common/ScreenRay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lineup {

namespace {

/// Frames the hero must stand still (position and heading) before the bot aims: more than the gap
/// between two physics steps at the slowest time scale the bot waits through.
constexpr int kStillFrames = 5;
constexpr float kStillGameSeconds = 0.06f;
/// Aim error the bot accepts at the release, degrees, and how often it corrects before releasing.
constexpr float kAimTolerance = 0.05f;
constexpr int kMaxCorrections = 3;
/// Frames after a release with no turn or run before the bot takes the release as unseen.
constexpr int kReleaseTimeout = 60;
/// Frames between two taps on a screen that did not go away.
constexpr int kTapRepeat = 30;
/// Frames between two looks for a safe launch, and the longest wait for one before the bot takes its
/// chances.
constexpr int kLookAgain = 6;
constexpr int kLongestWait = 300;
/// A person this close (horizontally) to the standing hero is the one it stands on.
constexpr float kStandsOn = 0.6f;

std::string NameOf(const ObjectRef& o)
{
	return o == nullptr ? std::string() : o->Name();
}

} // namespace

std::string InputScriptText(const std::vector<InputEvent>& events)
{
	std::string text = "# TIME go | TIME down X Y | TIME move X Y | TIME up X Y (TIME in seconds, X and Y in pixels)\n";
	char line[96];
	for (const InputEvent& e : events)
	{
		// Four decimals keep round(TIME x 60) on the event's frame.
		const double t = static_cast<double>(e.frame) / kInputScriptFrameRate;
		switch (e.kind)
		{
		case InputEvent::Kind::Go: std::snprintf(line, sizeof line, "%.4f go\n", t); break;
		case InputEvent::Kind::Down: std::snprintf(line, sizeof line, "%.4f down %.3f %.3f\n", t, e.position.x, e.position.y); break;
		case InputEvent::Kind::Move: std::snprintf(line, sizeof line, "%.4f move %.3f %.3f\n", t, e.position.x, e.position.y); break;
		case InputEvent::Kind::Up: std::snprintf(line, sizeof line, "%.4f up %.3f %.3f\n", t, e.position.x, e.position.y); break;
		}
		text += line;
	}
	return text;
}

std::optional<Vec2> TapPointOn(const BotView& view, World& world, const ObjectRef& block)
{
	if (!view.camera || block == nullptr || block->IsDestroyed())
		return std::nullopt;
	const std::optional<SeenBox> box = BoxOf(*block);
	if (!box)
		return std::nullopt;
	const ScreenView& camera = *view.camera;
	// The middle of the block, then its top and its sides: the first spot the player can reach.
	const Vec3 c = box->center;
	const Vec3 h = box->halfExtents * 0.6f;
	const Vec3 spots[] = {c, c + Vec3(0.0f, h.y, 0.0f), c + Vec3(h.x, 0.0f, 0.0f), c - Vec3(h.x, 0.0f, 0.0f), c - Vec3(0.0f, 0.0f, h.z)};
	for (const Vec3& spot : spots)
	{
		const std::optional<Vec2> pixel = WorldToScreenPoint(camera, spot);
		if (!pixel || pixel->x < 1.0f || pixel->y < 1.0f || pixel->x > camera.screen.x - 1.0f || pixel->y > camera.screen.y - 1.0f)
			continue;
		const std::optional<RaycastHit> hit = world.physics().Raycast(camera.position, ScreenPointToRay(camera, *pixel), 1000.0f, view.tapMask);
		if (!hit || hit->collider == nullptr)
			continue;
		for (const GameObject* o = &hit->collider->gameObject(); o != nullptr; o = o->Parent())
			if (o == block.Get())
				return pixel;
	}
	return std::nullopt;
}

Bot::Bot(uint32_t seed) : mRandom(seed)
{
}

int Bot::ReactionFrames()
{
	// 0.15 to 0.4 s, as a player's thumb.
	return mRandom.Pick(9, 24);
}

void Bot::Feed(World& world, InputEvent::Kind kind, const Vec2& at)
{
	Input& input = world.input();
	switch (kind)
	{
	case InputEvent::Kind::Go: input.Go(); break;
	case InputEvent::Kind::Down: input.PointerDown(at); break;
	case InputEvent::Kind::Move: input.PointerMove(at); break;
	case InputEvent::Kind::Up: input.PointerUp(at); break;
	}
	InputEvent e;
	e.frame = static_cast<int>(world.time().FrameCount());
	e.kind = kind;
	e.position = at;
	e.time = static_cast<double>(e.frame) / kInputScriptFrameRate;
	mPlayed.push_back(e);
	mPointer = at;
}

void Bot::ResetLevel()
{
	mVisited.clear();
	mPhase = Phase::Watching;
	mStillFrames = 0;
	mStillTime = 0.0f;
	mReaction = -1;
	mWaitedFrames = 0;
	mToBreak.clear();
}

void Bot::Act(World& world)
{
	if (mLost)
		return;
	const double now = world.time().GameTime();
	const float elapsed = mHasLast ? static_cast<float>(now - mLastGameTime) : 0.0f;
	BotView view = Look(world, mHasLast ? &mLast : nullptr, elapsed);
	mLastGameTime = now;
	struct KeepLast
	{
		Bot& bot;
		BotView& view;
		~KeepLast()
		{
			bot.mLast = std::move(view);
			bot.mHasLast = true;
		}
	} keep{*this, view};

	// How long the hero has stood still; a new hero is a new level.
	if (view.hero)
	{
		const SeenHero& h = *view.hero;
		if (h.object != mHero)
		{
			ResetLevel();
			mHero = h.object;
		}
		else if (glm::length(h.position - mHeroPosition) > 1.0e-4f || std::abs(ShortestAngle(mHeroYaw, h.yaw)) > 1.0e-3f)
		{
			mStillFrames = 0;
			mStillTime = 0.0f;
		}
		else
		{
			++mStillFrames;
			mStillTime += elapsed;
		}
		mHeroPosition = h.position;
		mHeroYaw = h.yaw;
	}

	const bool holding = mPhase == Phase::Dragging || mPhase == Phase::Checking || mTapHeld;
	// A boss beaten in a fight shows the passed screen, but the level only counts once the hero
	// reaches the finish: while the hero still stands in play, the bot plays on to it.
	const bool playsOn = view.screen == "Passed" && view.hero && view.hero->inPlay && !view.hero->ended && !view.hero->dead
		&& !view.finishes.empty();
	if (view.OnGoOnScreen() && !playsOn)
	{
		if (holding)
			Feed(world, InputEvent::Kind::Up, mPointer);
		mTapHeld = false;
		mToBreak.clear();
		mPhase = Phase::Watching;
		if (mGoWait < 0)
			mGoWait = ReactionFrames();
		if (mGoWait > 0)
		{
			--mGoWait;
			return;
		}
		Feed(world, InputEvent::Kind::Go, mPointer);
		if (onDecision)
			onDecision({{"action", "go"}, {"screen", view.screen}});
		mGoWait = kTapRepeat;
		return;
	}
	mGoWait = -1;

	// A fight with a live boss holds the hero; a beaten boss's body starts a fight again at each touch
	// (won at the first blow), and the hero can be aimed meanwhile.
	const bool held = view.hero && view.hero->fighting && !(view.boss && view.boss->hitPoints <= 0);
	if (!view.hero || !view.hero->inPlay || view.hero->dead || view.hero->ended || held)
	{
		if (holding)
			Feed(world, InputEvent::Kind::Up, mPointer);
		mTapHeld = false;
		if (mPhase != Phase::Launched)
			mPhase = Phase::Watching;
		return;
	}
	const SeenHero& hero = *view.hero;

	if (mPhase == Phase::Launched || (mPhase == Phase::Watching && mStillFrames < kStillFrames))
		TapDuringRun(world, view);
	if (mTapHeld)
		return;

	switch (mPhase)
	{
	case Phase::Watching:
	{
		if (mStillFrames < kStillFrames || mStillTime < kStillGameSeconds)
		{
			mReaction = -1;
			return;
		}
		if (mReaction < 0)
		{
			// The hero has just come to a stand: remember whom it took on the way.
			if (mLaunches > 0 && hero.power > mPowerAtRelease)
			{
				if (mPlan.forecast.run.who != nullptr)
					mVisited.push_back(mPlan.forecast.run.who);
				if (mPlan.target != nullptr)
					mVisited.push_back(mPlan.target);
			}
			for (const SeenPerson& p : view.people)
				if (HorizontalDistance(p.position, hero.position) < kStandsOn)
					mVisited.push_back(p.object);
			mReaction = ReactionFrames();
		}
		if (mReaction > 0)
		{
			--mReaction;
			return;
		}
		mReaction = -1;
		StartAim(world, view);
		return;
	}
	case Phase::Dragging:
	{
		++mDragDone;
		const float x = mDragFrom.x + mDragPixels * static_cast<float>(mDragDone) / static_cast<float>(mDragFrames);
		Feed(world, InputEvent::Kind::Move, Vec2(x, mDragFrom.y));
		if (mDragDone >= mDragFrames)
			mPhase = Phase::Checking;
		return;
	}
	case Phase::Checking:
	{
		const float error = ShortestAngle(hero.aimYaw, mPlan.heading);
		if (std::abs(error) > kAimTolerance && mCorrections < kMaxCorrections && hero.sensivity != 0.0f)
		{
			++mCorrections;
			Feed(world, InputEvent::Kind::Move, Vec2(mPointer.x + error / hero.sensivity, mPointer.y));
			return;
		}
		Feed(world, InputEvent::Kind::Up, mPointer);
		++mLaunches;
		mLost = mLosingLaunch;
		mPowerAtRelease = hero.power;
		mReleasedAt = hero.position;
		mReleasedYaw = hero.yaw;
		mWaitFrames = 0;
		mPhase = Phase::Launched;
		{
			const float turn = hero.arrowMode && hero.angleSpeed > 0.0f ? std::abs(ShortestAngle(hero.yaw, mPlan.heading)) / hero.angleSpeed : 0.0f;
			mRunEndsAt = world.time().GameTime() + turn + mPlan.forecast.run.seconds;
			mToBreak = mPlan.forecast.toBreak;
		}
		if (onDecision)
			onDecision({{"action", "release"}, {"aim", hero.aimYaw}});
		return;
	}
	case Phase::Launched:
	{
		++mWaitFrames;
		const bool turnedOrRan = glm::length(hero.position - mReleasedAt) > 1.0e-3f || std::abs(ShortestAngle(mReleasedYaw, hero.yaw)) > 1.0e-2f;
		if (turnedOrRan || mWaitFrames > kReleaseTimeout)
		{
			mPhase = Phase::Watching;
			mStillFrames = 0;
			mStillTime = 0.0f;
		}
		return;
	}
	}
}

void Bot::StartAim(World& world, const BotView& view)
{
	const SeenHero& hero = *view.hero;
	mDragFrames = mRandom.Pick(3, 6);
	const float delay = static_cast<float>(mDragFrames + 2) / 60.0f * view.timeScale;
	std::optional<LaunchPlan> plan;
	const bool losing = loseBy.has_value() && mLaunches >= loseAfter;
	if (losing)
		plan = mPlanner.ChooseLoss(view, world.physics(), *loseBy, delay);
	if (!plan)
		plan = mPlanner.Choose(view, world.physics(), mVisited, delay, mWaitedFrames < kLongestWait);
	if (!plan)
		return;
	mLosingLaunch = losing && plan->forecast.run.end == *loseBy;
	// Nothing safe (or worth it) now: a mover may be in the way. Look again shortly; only after a long
	// wait take the least bad aim.
	if (!mLosingLaunch && (plan->goal == LaunchPlan::Goal::Gamble || plan->goal == LaunchPlan::Goal::Wait) && mWaitedFrames < kLongestWait)
	{
		mWaitedFrames += kLookAgain;
		mReaction = kLookAgain;
		return;
	}
	mWaitedFrames = 0;
	mPlan = *plan;
	const float delta = ShortestAngle(hero.aimYaw, mPlan.heading);
	mDragPixels = hero.sensivity != 0.0f ? delta / hero.sensivity : 0.0f;
	// Centre the drag on the screen; a turn wider than the screen allows runs past its edge (only
	// with a very low sensivity).
	const Vec2 screen = world.input().ScreenSize();
	const float margin = screen.x * 0.04f;
	const float startX = std::clamp(screen.x * 0.5f - mDragPixels * 0.5f, margin, std::max(margin, screen.x - margin));
	mDragFrom = Vec2(startX, screen.y * 0.75f);
	// The press itself breaks the first block in the way when the drag from there stays on the screen.
	if (!mPlan.forecast.toBreak.empty())
		if (const std::optional<Vec2> on = TapPointOn(view, world, mPlan.forecast.toBreak.front()))
			if (on->x + mDragPixels > margin && on->x + mDragPixels < screen.x - margin)
				mDragFrom = *on;
	mDragDone = 0;
	mCorrections = 0;
	Feed(world, InputEvent::Kind::Down, mDragFrom);
	mPhase = Phase::Dragging;
	if (onDecision)
	{
		nlohmann::json d{{"action", "aim"}, {"goal", BotPlanner::GoalName(mPlan.goal)}, {"heading", mPlan.heading},
			{"pixels", mDragPixels}, {"expect", RunForecast::NameOf(mPlan.forecast.run.end)}, {"targeted", mPlan.forecast.targeted}};
		if (mPlan.target != nullptr)
			d["target"] = NameOf(mPlan.target);
		if (mPlan.forecast.run.who != nullptr)
			d["meets"] = NameOf(mPlan.forecast.run.who);
		if (!mPlan.forecast.toBreak.empty())
			d["breaks"] = mPlan.forecast.toBreak.size();
		onDecision(d);
	}
}

void Bot::TapDuringRun(World& world, const BotView& view)
{
	if (mTapHeld)
	{
		Feed(world, InputEvent::Kind::Up, mPointer);
		mTapHeld = false;
		return;
	}
	// A tap needs two frames; one begun too near the end of the run could release on a standing hero
	// and launch it.
	if (world.time().GameTime() + 0.25 > mRunEndsAt)
		return;
	while (!mToBreak.empty())
	{
		const ObjectRef block = mToBreak.front();
		if (block == nullptr || block->IsDestroyed() || !BoxOf(*block))
		{
			mToBreak.erase(mToBreak.begin());
			continue;
		}
		const std::optional<Vec2> on = TapPointOn(view, world, block);
		if (!on)
			return; // not on the screen yet; the camera follows the hero
		Feed(world, InputEvent::Kind::Down, *on);
		mTapHeld = true;
		mToBreak.erase(mToBreak.begin());
		if (onDecision)
			onDecision({{"action", "tap"}, {"block", NameOf(block)}});
		return;
	}
}

} // namespace lineup
