// The destructible block: scheduling and immediate destruction, the start-up delay and the animation
// length, the ruby chance, regeneration, the fall-out, drifting and chasing.
#include "engine/anim/Animator.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/blocks/ObjectScript.h"
#include "game/support/GameFixture.h"
#include "game/support/StateOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace lineup {
namespace {

constexpr float kStep = 0.02f; // one frame of this length runs exactly one physics step

// Spawns blocks from generated templates and runs frames of one physics step each. Tests observe a
// block from outside, through its collider, its renderer and the visual child's pose. A block may
// be removed by a step, so tests that go that far hold an ObjectRef and ask it before touching the
// block again.
class ObjectScriptTest : public testing::Test
{
protected:
	/// A block template: a dynamic body without gravity, a box collider, a tinted visual child that the
	/// destroy animation poses, a burst particle. `fields` adds ObjectScript fields ("\"a\": 1, ...").
	const Template* BlockTemplate(const std::string& name, const std::string& fields)
	{
		// The Y scale curve is four times as long as X and Z, which lets a test see which one sets
		// the animation's length. Extra fields come after the standard ones, so a repeated key
		// such as cubeColors counts on the later value being used.
		return game.LoadText("test/" + name, R"({"root": {"name": "Block", "tag": "Obstacles", "layer": "Obstacles",
			"components": [
				{"type": "ObjectScript", "cubeColors": [[1, 0, 0], [0, 1, 0], [0, 0, 1]], "rendererObject": "Visual",
				 "scalingObject": "Visual", "destroyParticle": "Burst",
				 "scaleDestroyingX": [[0, 1], [0.5, 0]], "scaleDestroyingY": [[0, 1], [2, 0]], "scaleDestroyingZ": [[0, 1], [0.5, 0]],
				 "posDestroyingY": [[0, 0], [0.5, 2]])" +
			(fields.empty() ? std::string() : ", " + fields) + R"(},
				{"type": "Rigidbody", "useGravity": false},
				{"type": "BoxCollider", "size": [1, 1, 1]}],
			"children": [
				{"name": "Visual", "components": [{"type": "MeshRenderer", "mesh": "box"}]},
				{"name": "Burst", "components": [{"type": "ParticleSystem"}]}]}})");
	}
	// Every call loads a template under a new name. The default fields switch following off, so
	// most tests need no hero in the scene; a test passing its own fields has to say so again.
	ObjectScript& Block(const std::string& fields = "\"isFollowingPlayer\": false", const Vec3& at = Vec3(0.0f))
	{
		const Template* t = BlockTemplate("block" + std::to_string(mCount++), fields);
		// A reference has to be returned even when the template did not load, so a bare block
		// takes its place instead of a null template being dereferenced.
		if (t == nullptr)
			return game.scene().CreateObject("Block").AddComponent<ObjectScript>();
		return *game.Spawn(*t, at).GetComponent<ObjectScript>();
	}
	void Steps(int n = 1)
	{
		for (int i = 0; i < n; ++i)
			game.Frame(kStep);
	}
	/// Physics steps until `done` holds (checked after each), at most `limit`; limit + 1 if never.
	template <class Pred>
	int StepsUntil(Pred done, int limit = 1000)
	{
		// Steps before it asks, so the smallest result is 1 even if the condition already held. A
		// result of limit + 1 lets a comparison in the caller fail instead of the test hanging.
		for (int n = 1; n <= limit; ++n)
		{
			Steps(1);
			if (done())
				return n;
		}
		return limit + 1;
	}
	static bool CollidersOn(const ObjectScript& b)
	{
		return b.gameObject().GetComponent<Collider>()->IsEnabled();
	}
	static bool Shown(const ObjectScript& b)
	{
		return b.gameObject().FindByPath("Visual")->GetComponent<MeshRenderer>()->IsShown();
	}
	int Count(const std::string& name) const
	{
		int n = 0;
		// Destroyed objects can still be in the scene's list until a later step, so they are left
		// out of the count.
		for (const GameObject* o : game.world->scene().Objects())
			if (o->Name() == name && !o->IsDestroyed())
				++n;
		return n;
	}

	GameFixture game;
	int mCount = 0;
};

struct DelayCase
{
	float time;
	// Whether the destroy animation starts inside SetDestroy itself, without waiting for a step.
	bool atOnce;
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const DelayCase& c, std::ostream* os) { *os << "after" << c.time << "s"; }

class SetDestroyTest : public ObjectScriptTest, public testing::WithParamInterface<DelayCase>
{
};

TEST_P(SetDestroyTest, BelowAMillisecondDestroysAtOnce)
{
	ObjectScript& b = Block();
	// 0.2 s takes the block past its start-up delay, so the animation has its full 0.5 s and is
	// still running at the check after the next step.
	Steps(10);
	b.SetDestroy(GetParam().time);
	// False at once for every delay: a block waiting for its destruction already counts as dead,
	// though its collider may still be on.
	EXPECT_FALSE(b.isAlive);
	EXPECT_EQ(b.IsDestroyingAnimation(), GetParam().atOnce);
	EXPECT_EQ(CollidersOn(b), !GetParam().atOnce);
	Steps(1);
	EXPECT_TRUE(b.IsDestroyingAnimation()); // a delay of 0.001 runs out in the first step
	EXPECT_FALSE(CollidersOn(b));
	EXPECT_FALSE(b.isAlive);
}

// 0.0009 and 0.001 lie on either side of the limit. 0.015 is shorter than one step of 0.02 s, so
// it also runs out in the first step.
INSTANTIATE_TEST_SUITE_P(Delays, SetDestroyTest,
	testing::Values(DelayCase{0.0f, true}, DelayCase{0.0009f, true}, DelayCase{0.001f, false}, DelayCase{0.015f, false}));

TEST_F(ObjectScriptTest, ALongerDelayCountsDownInPhysicsSteps)
{
	ObjectScript& b = Block();
	Steps(6); // past the start-up delay, so the animation lasts 0.5 s
	b.SetDestroy(0.1f);
	// The checks at 0.08 s and 0.12 s avoid 0.1 s itself, where rounding in the countdown could
	// decide the outcome.
	Steps(4); // 0.08 s
	EXPECT_FALSE(b.IsDestroyingAnimation());
	EXPECT_TRUE(CollidersOn(b));
	Steps(2); // 0.12 s
	EXPECT_TRUE(b.IsDestroyingAnimation());
	EXPECT_FALSE(CollidersOn(b));
	EXPECT_TRUE(b.gameObject().FindByPath("Burst")->GetComponent<ParticleSystem>()->IsPlaying());
}

TEST_F(ObjectScriptTest, TheAnimationLengthIsReadAfterTheStartUpDelayAndFollowsScaleXAlone)
{
	ObjectScript& b = Block();
	ObjectRef block(b.gameObject());
	Steps(4); // 0.08 s: not read yet
	EXPECT_FLOAT_EQ(b.MaxDestroyingTime(), 0.0f);
	Steps(2);
	EXPECT_FLOAT_EQ(b.MaxDestroyingTime(), 0.5f); // Y runs to 2 s but X sets the length

	// Moving the block shows that the animation lifts the visual relative to its block: Y rises
	// while X stays at 3.
	b.gameObject().transform().SetPosition(Vec3(3.0f, 0.0f, 0.0f));
	b.SetDestroy(0.0f);
	Steps(12); // 0.24 s into the animation
	GameObject& visual = *b.gameObject().FindByPath("Visual");
	// The height curve rises 2 units in 0.5 s, so at 0.24 s it stands at 0.24 / 0.5 * 2 = 0.96.
	EXPECT_NEAR(visual.transform().Position().y, 0.96f, 0.05f);
	EXPECT_NEAR(visual.transform().Position().x, 3.0f, 1e-4f);
	float lastScaleX = 1.0f;
	float lastScaleY = 1.0f;
	// The block is asked for first because the visual child goes with it. The scales kept are
	// therefore those of the last step before removal.
	const int ended = StepsUntil([&] {
		if (block == nullptr)
			return true;
		lastScaleX = visual.transform().LocalScale().x;
		lastScaleY = visual.transform().LocalScale().y;
		return false;
	});
	EXPECT_NEAR(12 + ended, 25, 1) << "0.5 s of 0.02 s steps";
	EXPECT_NEAR(lastScaleX, 0.0f, 0.05f);
	// At 0.5 s the Y curve has come down only to 1 - 0.5 / 2 = 0.75.
	EXPECT_GT(lastScaleY, 0.7f) << "the longer Y curve is cut off at X's length";
}

TEST_F(ObjectScriptTest, ABlockBrokenBeforeItsStartUpDelayEndsItsAnimationInOneStep)
{
	// Regenerating, so the block stays to be looked at after its animation.
	ObjectScript& b = Block("\"isFollowingPlayer\": false, \"isRegenerating\": true");
	// 0.04 s is too early for the length to have been read, so it is still 0 and the animation is
	// over as soon as it is stepped.
	Steps(2);
	b.SetDestroy(0.0f);
	GameObject& visual = *b.gameObject().FindByPath("Visual");
	// A scale the curves do not give at time 0, so the 1.0 found afterwards must have been written
	// by the animation.
	visual.transform().SetLocalScale(Vec3(0.3f));
	Steps(1);
	EXPECT_FALSE(b.IsDestroyingAnimation());
	EXPECT_FALSE(Shown(b)) << "DoDestroy ran in the first step";
	EXPECT_FLOAT_EQ(b.MaxDestroyingTime(), 0.0f);
	EXPECT_FLOAT_EQ(visual.transform().LocalScale().x, 1.0f) << "the pose at time 0";
}

TEST_F(ObjectScriptTest, RubyChanceBounds)
{
	// Loaded first so that the blocks below can refer to test/ruby by name.
	game.LoadText("test/ruby", R"({"root": {"name": "Ruby"}})");
	const struct
	{
		float chance;
		int low, high;
	} cases[] = {{0.0f, 0, 0}, {20.0f, 25, 55}, {100.0f, 200, 200}};
	for (const auto& c : cases)
	{
		for (int i = 0; i < 200; ++i)
		{
			// With destroyImmediate the ruby appears within SetDestroy, so the rubies can be
			// counted without running a step.
			ObjectScript& b = Block("\"isFollowingPlayer\": false, \"destroyImmediate\": true, \"deathRuby\": \"test/ruby\", \"deathRubyChance\": " + std::to_string(c.chance));
			b.SetDestroy(0.0f);
		}
		const int rubies = Count("Ruby");
		EXPECT_GE(rubies, c.low) << "chance " << c.chance;
		EXPECT_LE(rubies, c.high) << "chance " << c.chance;
		Steps(1);
		// Clears this round's rubies, which would otherwise be counted again for the next chance.
		// The step after it lets the removal finish.
		for (GameObject* o : game.world->scene().Objects())
			if (o->Name() == "Ruby" && !o->IsDestroyed())
				game.scene().Destroy(*o);
		Steps(1);
	}
}

TEST_F(ObjectScriptTest, ARegeneratingBlockComesBackAfterItsHiddenTimeFromDoDestroy)
{
	ObjectScript& b = Block("\"isFollowingPlayer\": false, \"isRegenerating\": true, \"regenerationTime\": 1");
	ObjectRef block(b.gameObject());
	Steps(6); // past the start-up delay: the animation lasts 0.5 s
	b.SetDestroy(0.0f);
	const int hidden = StepsUntil([&] { return !Shown(b); });
	EXPECT_NEAR(hidden, 25, 1);
	ASSERT_NE(block, nullptr) << "a regenerating block stays in the scene";
	EXPECT_FALSE(CollidersOn(b));
	// 1 s is 50 steps counted from the moment of hiding. Counted from SetDestroy, only about 25
	// would be left.
	const int back = StepsUntil([&] { return b.isAlive; });
	EXPECT_NEAR(back, 50, 1) << "1 s after DoDestroy, not after SetDestroy";
	EXPECT_TRUE(Shown(b));
	EXPECT_TRUE(CollidersOn(b));
}

TEST_F(ObjectScriptTest, MakeDestroyOnALiveRegeneratingBlockHidesItForGood)
{
	ObjectScript& b = Block("\"isFollowingPlayer\": false, \"isRegenerating\": true, \"regenerationTime\": 0.1, \"destroyImmediate\": true");
	// Called directly, without SetDestroy, so nothing marks the block as dead, and the
	// regeneration countdown does not start.
	b.MakeDestroy();
	EXPECT_TRUE(b.isAlive);
	EXPECT_FALSE(Shown(b));
	// 1 s is ten times the regeneration time, so a running countdown would have brought the block
	// back.
	Steps(50);
	EXPECT_FALSE(Shown(b)) << "the hidden time counts down only while not alive";
}

TEST_F(ObjectScriptTest, ALiveBlockFallingOutOfTheLevelIsRemovedWithoutARuby)
{
	game.LoadText("test/ruby", R"({"root": {"name": "Ruby"}})");
	// The chance of 100 would make a ruby certain in an ordinary death, so finding none shows that
	// falling out takes another path. The body has no gravity and stays at -49 until it is moved.
	ObjectScript& b = Block("\"isFollowingPlayer\": false, \"deathRuby\": \"test/ruby\", \"deathRubyChance\": 100", Vec3(0.0f, -49.0f, 0.0f));
	ObjectRef block(b.gameObject());
	Steps(3);
	ASSERT_NE(block, nullptr);
	b.gameObject().transform().SetPosition(Vec3(0.0f, -50.5f, 0.0f));
	Steps(1);
	EXPECT_EQ(block, nullptr);
	EXPECT_EQ(Count("Ruby"), 0);
}

TEST_F(ObjectScriptTest, TheColourIsDrawnFromThePaletteOntoTheRenderer)
{
	// Entries no other colour could be mistaken for; every one is drawn in 30 blocks.
	const std::vector<std::array<float, 3>> palette = {{0.2f, 0.4f, 0.6f}, {0.9f, 0.1f, 0.3f}, {0.5f, 0.5f, 0.5f}};
	// Counts how often each entry is drawn. With an even draw, a given entry is missing from 30
	// blocks with a probability of (2/3)^30, about 5 in a million.
	std::vector<int> drawn(palette.size(), 0);
	for (int i = 0; i < 30; ++i)
	{
		ObjectScript& b = Block(R"("isFollowingPlayer": false, "cubeColors": [[0.2, 0.4, 0.6], [0.9, 0.1, 0.3], [0.5, 0.5, 0.5]])");
		const MeshRenderer& r = *b.gameObject().FindByPath("Visual")->GetComponent<MeshRenderer>();
		ASSERT_TRUE(r.HasInstanceColor());
		const Color c = r.MaterialColor();
		// Exact comparison of floats is meant here: the colour must be a palette entry itself, not
		// a blend or a near value.
		const auto entry = std::find_if(palette.begin(), palette.end(), [&](const auto& p) { return c.r == p[0] && c.g == p[1] && c.b == p[2]; });
		ASSERT_NE(entry, palette.end()) << c.r << " " << c.g << " " << c.b;
		++drawn[static_cast<size_t>(entry - palette.begin())];
		// The palette gives three numbers per colour, so the alpha has to be filled in as opaque.
		EXPECT_FLOAT_EQ(c.a, 1.0f);
	}
	for (size_t k = 0; k < palette.size(); ++k)
		EXPECT_GT(drawn[k], 0) << "entry " << k << " never drawn";
}

TEST_F(ObjectScriptTest, DriftSetsTheVelocityOnlyAboveAHundredthOfAUnit)
{
	ObjectScript& fast = Block("\"isFollowingPlayer\": false, \"speed\": [0, 0, 3]");
	// A speed of exactly 0.01 is not above the limit, so this block must leave its body alone. The
	// -2 set below would otherwise be overwritten.
	ObjectScript& slow = Block("\"isFollowingPlayer\": false, \"speed\": [0.01, 0, 0]", Vec3(5.0f, 0.0f, 0.0f));
	slow.gameObject().GetComponent<Rigidbody>()->SetVelocity(Vec3(-2.0f, 0.0f, 0.0f));
	Steps(2);
	EXPECT_NEAR(fast.gameObject().GetComponent<Rigidbody>()->Velocity().z, 3.0f, 1e-4f);
	EXPECT_NEAR(slow.gameObject().GetComponent<Rigidbody>()->Velocity().x, -2.0f, 1e-4f);
}

TEST_F(ObjectScriptTest, AFollowingBlockChasesTheHeroOverTheGround)
{
	GameObject& hero = game.scene().CreateObject("Hero");
	hero.SetTag(tags::Ball());
	// Seen from the block at the origin, the hero is 5 units away on the ground and 4 above. At a
	// speed of 5 the velocity must be (-3, 0, -4), with the height ignored and the body's own
	// upward 2 cleared.
	hero.transform().SetPosition(Vec3(-3.0f, 4.0f, -4.0f));
	ObjectScript& b = Block("\"isFollowingPlayer\": true, \"followingSpeed\": 5");
	Rigidbody& body = *b.gameObject().GetComponent<Rigidbody>();
	body.SetVelocity(Vec3(0.0f, 2.0f, 0.0f));
	game.Frame(kStep);
	const Vec3 vel = body.Velocity();
	EXPECT_NEAR(vel.x, -3.0f, 1e-3f);
	EXPECT_NEAR(vel.y, 0.0f, 1e-3f);
	EXPECT_NEAR(vel.z, -4.0f, 1e-3f);
	// atan alone gives 36.87 degrees, the same as for the opposite direction. The half turn is
	// added because Z is negative, which makes 216.87.
	const float heading = std::atan(-3.0f / -4.0f) * 57.29578f + 180.0f;
	EXPECT_NEAR(StateOf<float>(b, "goodAngle"), heading, 1e-3f);
	EXPECT_NEAR(b.gameObject().FindByPath("Visual")->transform().LocalEulerAngles().y, heading, 1e-2f);
}

TEST_F(ObjectScriptTest, AFollowingBlockAtTheHerosSpotStandsStillAndKeepsItsHeading)
{
	GameObject& hero = game.scene().CreateObject("Hero");
	hero.SetTag(tags::Ball());
	hero.transform().SetPosition(Vec3(2.0f, 0.0f, 0.0f));
	ObjectScript& b = Block("\"isFollowingPlayer\": true");
	Rigidbody& body = *b.gameObject().GetComponent<Rigidbody>();
	Steps(1);
	// The hero lies straight along X, so the heading is a quarter turn.
	EXPECT_NEAR(StateOf<float>(b, "goodAngle"), 90.0f, 1e-3f);
	body.SetVelocity(Vec3(0.0f));
	// With the hero exactly below, the offset on the ground is zero and no direction can be worked
	// out from it, so the last heading has to be kept.
	b.gameObject().transform().SetPosition(Vec3(2.0f, 1.0f, 0.0f)); // right above the hero
	// Motion on all three axes, so that standing still must be the block's own doing, the vertical
	// part included.
	body.SetVelocity(Vec3(1.0f, 1.0f, 1.0f));
	Steps(1);
	EXPECT_NEAR(glm::length(body.Velocity()), 0.0f, 1e-4f);
	EXPECT_NEAR(StateOf<float>(b, "goodAngle"), 90.0f, 1e-3f);
	EXPECT_NEAR(b.gameObject().FindByPath("Visual")->transform().LocalEulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(ObjectScriptTest, AnEnemyBlockRunsItsAnimator)
{
	const Template* t = game.LoadText("test/enemy_block", R"({"root": {"name": "Block",
		"components": [{"type": "ObjectScript", "cubeColors": ["#ff0000"], "isFollowingPlayer": false, "isEnemy": true},
			{"type": "MeshRenderer"}, {"type": "Animator", "controller": "zombie"}]}})");
	ASSERT_NE(t, nullptr);
	GameObject& o = game.Spawn(*t);
	// Read straight after spawning, with no frame run, so the value is set while the block starts
	// up. The palette here is a hex string, a form accepted beside lists of numbers.
	EXPECT_FLOAT_EQ(o.GetComponent<Animator>()->GetFloat("PosY"), 1.0f);
}

TEST_F(ObjectScriptTest, ABlockTemplateNeedsAPaletteAndARenderer)
{
	// Each text lacks one thing only: the first has a renderer but no colours, the second a colour
	// but no renderer.
	const struct
	{
		const char* text;
		const char* needle;
	} cases[] = {
		{R"({"root": {"components": [{"type": "ObjectScript", "cubeColors": []}, {"type": "MeshRenderer"}]}})", "cubeColors"},
		{R"({"root": {"components": [{"type": "ObjectScript", "cubeColors": [[1, 1, 1]]}]}})", "MeshRenderer"},
	};
	int i = 0;
	for (const auto& c : cases)
	{
		// New for every row, so an error from the first text cannot satisfy the search in the
		// second.
		LoadErrors errors;
		EXPECT_EQ(game.library->LoadFromText("test/bad" + std::to_string(i++), c.text, errors), nullptr);
		EXPECT_NE(errors.ToString().find(c.needle), std::string::npos) << errors.ToString();
	}
}

} // namespace
} // namespace lineup
