// Sound manager: the source rotation, the reserved source, and one manager per world.
#include "engine/media/AudioSource.h"
#include "game/presentation/SManager.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lineup {
namespace {

// The tests create a sound manager from a JSON template, play sounds by their index in its list,
// and look at the AudioSource each one lands on and at the "sound" events in the trace. The
// fixture spawns one manager for the tests that share this template; the last two tests build
// their own worlds, for two managers side by side and for pitch settings. Indices follow the list
// below: 0 is "tap", 5 is "fanfare", 7 is "coin".
constexpr const char* kManager = R"({"root": {"name": "SManager", "tag": "SManager",
	"components": [{"type": "SManager", "sounds": ["tap", "recruit", "jump", "hit", "win", "fanfare", "fail", "coin"]}]}})";

class SManagerTest : public testing::Test
{
protected:
	SManagerTest()
	{
		managerTemplate = game.LoadText("test/smanager", kManager);
		if (managerTemplate != nullptr)
			manager = game.Spawn(*managerTemplate).GetComponent<SManager>();
	}
	// A fatal assertion returns from its function, which a constructor does not allow, so the
	// pointer is checked here. If it is null the test body does not run, so the bodies use manager
	// unchecked.
	void SetUp() override { ASSERT_NE(manager, nullptr); }
	/// Sources reported by the manager's "sound" events, in order.
	std::vector<int> TracedSources() const
	{
		std::vector<int> out;
		// Events without a "number" are passed over, so the result lists plays only.
		for (const auto& e : game.trace.Of("sound"))
			if (e.contains("number"))
				out.push_back(e["source"].get<int>());
		return out;
	}

	GameFixture game;
	const Template* managerTemplate = nullptr;
	SManager* manager = nullptr;
};

TEST_F(SManagerTest, RotatesSoundsOverSourcesOneToSixAndKeepsSourceZeroForSoundFive)
{
	struct Play
	{
		int sound;
		int source;
	};
	// Eight of the ten plays rotate: they take sources 1 to 6, then 1 and 2 again, which leaves 3
	// as the next. The two plays of sound 5 go to source 0 and do not move the rotation, so sound
	// 2 still follows sound 1 onto source 3.
	const Play plays[] = {{0, 1}, {1, 2}, {5, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {6, 6}, {7, 1}, {0, 2}};
	std::vector<int> expected;
	for (const Play& p : plays)
	{
		manager->PlayRealSound(p.sound);
		expected.push_back(p.source);
		AudioSource* s = manager->Source(p.source);
		ASSERT_NE(s, nullptr);
		EXPECT_TRUE(s->IsPlaying()) << "sound " << p.sound;
		ASSERT_NE(s->Clip(), nullptr) << "sound " << p.sound;
		EXPECT_EQ(s->Clip()->name, manager->sounds[static_cast<size_t>(p.sound)]);
		EXPECT_EQ(s->Volume(), 1.0f);
		EXPECT_FALSE(s->Loop());
	}
	EXPECT_EQ(TracedSources(), expected);
	EXPECT_EQ(manager->NextSource(), 3);
}

TEST_F(SManagerTest, ASecondSoundFiveRestartsSourceZeroFromTheBeginning)
{
	manager->PlayRealSound(5);
	game.Simulate(0.5f);
	AudioSource* zero = manager->Source(0);
	ASSERT_GT(zero->PlaybackTime(), 0.4f);
	manager->PlayRealSound(5);
	EXPECT_TRUE(zero->IsPlaying());
	// No frame runs between the second play and this check, so the time must be exactly zero.
	EXPECT_EQ(zero->PlaybackTime(), 0.0f);
	EXPECT_EQ(manager->NextSource(), 1);
}

TEST_F(SManagerTest, ARotatingSoundCutsOffTheOldestWhenSixOverlap)
{
	// "fanfare" lasts 1.2 s; seven quick sounds wrap onto source 1 while it still plays.
	manager->PlayRealSound(5); // keeps source 0 busy; not part of the rotation
	for (int i = 0; i < 6; ++i)
		manager->PlayRealSound(4);
	// Lets time pass on source 1, so that the zero playback time read below belongs to the new
	// sound and not to the old one.
	game.Frame();
	manager->PlayRealSound(6);
	ASSERT_NE(manager->Source(1)->Clip(), nullptr);
	ASSERT_NE(manager->Source(0)->Clip(), nullptr);
	EXPECT_EQ(manager->Source(1)->Clip()->name, "fail");
	EXPECT_EQ(manager->Source(1)->PlaybackTime(), 0.0f);
	// The rotation wraps from 6 to 1 and passes over 0, so the reserved source keeps its clip.
	EXPECT_EQ(manager->Source(0)->Clip()->name, "fanfare");
}

TEST_F(SManagerTest, OneManagerPerWorldSurvivesLevelChanges)
{
	EXPECT_EQ(SManager::Instance(*game.world), manager);
	EXPECT_TRUE(manager->gameObject().IsPersistent());
	// A level that brings its own manager: the newcomer destroys itself at creation.
	const Template* level = game.LoadText("test/level_with_manager",
		R"({"root": {"name": "Level", "children": [{"template": "test/smanager"}]}})");
	ASSERT_NE(level, nullptr);
	for (int change = 0; change < 3; ++change)
	{
		GameObject& instance = game.Spawn(*level);
		GameObject* second = instance.FindByPath("smanager");
		ASSERT_NE(second, nullptr);
		// Marked destroyed within Spawn, before a frame has run; the object can still be read
		// here, but not after the frame below.
		EXPECT_TRUE(second->IsDestroyed());
		size_t pool = 0;
		for (const auto& c : second->Components())
			pool += dynamic_cast<AudioSource*>(c.get()) != nullptr ? 1 : 0;
		EXPECT_EQ(pool, 0u) << "a refused manager fills no pool";
		game.Frame();
		game.scene().Destroy(instance);
		game.Frame();
	}
	game.scene().DestroyAllExceptPersistent();
	EXPECT_EQ(SManager::Instance(*game.world), manager);
	EXPECT_EQ(game.scene().FindAllWithTag(tags::SManager()).size(), 1u);
	manager->PlayRealSound(1);
	// The first play lands on source 1, so the three refused managers neither played a sound nor
	// moved the rotation.
	EXPECT_EQ(TracedSources(), std::vector<int>{1});
}

TEST(SManagerWorlds, EachWorldHasItsOwnManager)
{
	GameFixture a;
	GameFixture b;
	const Template* ta = a.LoadText("test/smanager", kManager);
	const Template* tb = b.LoadText("test/smanager", kManager);
	ASSERT_NE(ta, nullptr);
	ASSERT_NE(tb, nullptr);
	SManager* ma = a.Spawn(*ta).GetComponent<SManager>();
	SManager* mb = b.Spawn(*tb).GetComponent<SManager>();
	EXPECT_EQ(SManager::Instance(*a.world), ma);
	EXPECT_EQ(SManager::Instance(*b.world), mb);
	// The second manager is created while the first world's is alive; a lookup shared between
	// worlds would have refused it.
	EXPECT_FALSE(mb->gameObject().IsDestroyed());
}

TEST(SManagerPitch, ARunOfTheRisingSoundClimbsASemitoneAPlayAndAPauseStartsItAgain)
{
	GameFixture game;
	const Template* t = game.LoadText("test/rising", R"({"root": {"name": "SManager", "tag": "SManager", "components": [{"type": "SManager",
		"sounds": ["tap", "recruit", "jump", "hit", "win", "fanfare"], "risingSounds": [1], "riseWindow": 1.0, "riseSteps": 2, "pitchVariation": 0.04}]}})");
	ASSERT_NE(t, nullptr);
	SManager* manager = game.Spawn(*t).GetComponent<SManager>();
	ASSERT_NE(manager, nullptr);
	const float semitone = std::exp2(1.0f / 12.0f);
	struct Step
	{
		float wait; ///< seconds before the play
		int sound;
		float pitch; ///< 0: the varied pitch of a sound that does not rise
	};
	// The rising sound plays 0.8 s apart across the "tap" step, inside the 1 s window, so another
	// sound in between does not end the run. Its pitches go 1, about 1.059, about 1.122, then stay
	// there because riseSteps is 2.
	const Step steps[] = {
		{0.0f, 1, 1.0f}, {0.5f, 1, semitone}, {0.4f, 0, 0.0f}, {0.4f, 1, semitone * semitone},
		{0.5f, 1, semitone * semitone}, // capped at riseSteps
		{1.5f, 1, 1.0f},                // after a pause the run starts again
		{0.2f, 5, 1.0f},                // sound 5 keeps its own pitch
	};
	int n = 0;
	for (const Step& step : steps)
	{
		game.Simulate(step.wait);
		manager->PlayRealSound(step.sound);
		// Finds the source just used by stepping the rotation back by one: a next source of 3
		// gives 7 % 6 + 1 = 2, and 1 gives 5 % 6 + 1 = 6.
		const AudioSource* source = manager->Source(step.sound == 5 ? 0 : (manager->NextSource() + 4) % 6 + 1);
		ASSERT_NE(source, nullptr);
		if (step.pitch > 0.0f)
			EXPECT_NEAR(source->Pitch(), step.pitch, 1e-4f) << "step " << n;
		else
		{
			EXPECT_NEAR(source->Pitch(), 1.0f, 0.04f + 1e-4f) << "step " << n;
			EXPECT_NE(source->Pitch(), 1.0f) << "step " << n << ": repeats vary a little";
		}
		++n;
	}
}

} // namespace
} // namespace lineup
