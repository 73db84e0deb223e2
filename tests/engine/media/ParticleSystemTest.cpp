// Particle effects: one-shots stop themselves, loops start a cycle each duration, Play restarts.
#include "engine/media/MediaContent.h"
#include "engine/media/ParticleSystem.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <string>

namespace lineup {
namespace {

TEST(ParticleSystem, OneShotStopsAfterItsDuration)
{
	MediaContent content;
	ParticleSystem& p = content.world->scene().CreateObject("Dust").AddComponent<ParticleSystem>();
	p.duration = 0.5f;
	EXPECT_FALSE(p.IsPlaying()) << "code-built effects wait for Play";
	p.Play();
	content.Frames(29);
	EXPECT_TRUE(p.IsPlaying());
	content.Frames(2);
	EXPECT_FALSE(p.IsPlaying());
	EXPECT_EQ(p.Cycles(), 1);

	p.Play();
	content.Frames(20);
	p.Play(); // restarts: another whole duration
	content.Frames(29);
	EXPECT_TRUE(p.IsPlaying());
	EXPECT_EQ(p.Cycles(), 3);
	p.Stop();
	EXPECT_FALSE(p.IsPlaying());
}

TEST(ParticleSystem, LoopingEffectStartsACyclePerDurationUntilStopped)
{
	MediaContent content;
	GameObject& o = content.Spawn("fx", R"({"root": {"name": "Fx", "components": [
		{"type": "ParticleSystem", "playOnAwake": true, "looping": true, "duration": 0.25, "burstCount": 4}]}})");
	ParticleSystem* p = o.GetComponent<ParticleSystem>();
	ASSERT_NE(p, nullptr);
	EXPECT_TRUE(p->IsPlaying());
	content.Frames(40); // 0.667 s: cycles started at 0, 0.25 and 0.5
	EXPECT_TRUE(p->IsPlaying());
	EXPECT_EQ(p->Cycles(), 3);
	EXPECT_NEAR(p->CycleTime(), 0.1667f, 1e-3f);

	o.SetActive(false); // an inactive effect does not advance
	content.Frames(60);
	EXPECT_EQ(p->Cycles(), 3);
}

// A system that is not playing rests its Update until Play. Play and Stop called from hooks before
// and after its place, at random, against a model of the effect that is asked every frame: Play
// before its place counts in that frame, after it from the next, and it rests exactly while it does
// not play.
TEST(ParticleSystem, RestsWhileNotPlayingAndWakesOnPlayWhereverItIsCalled)
{
	struct Model
	{
		bool playing = false;
		float time = 0.0f;
		int cycles = 0;
		float duration = 0.0f;
		bool looping = false;
		void Update(float dt)
		{
			if (!playing)
				return;
			time += dt;
			if (time < duration)
				return;
			if (!looping)
			{
				playing = false;
				return;
			}
			while (time >= duration)
			{
				time -= duration;
				++cycles;
			}
		}
	};
	struct Cue : Component
	{
		ParticleSystem* system = nullptr;
		Model* model = nullptr;
		Random* random = nullptr;
		void Update() override
		{
			const int draw = random->Range(0, 12);
			if (draw == 0)
			{
				system->Play();
				model->playing = true;
				model->time = 0.0f;
				++model->cycles;
			}
			else if (draw == 1)
			{
				system->Stop();
				model->playing = false;
			}
		}
	};
	struct Case
	{
		const char* name;
		bool looping;
		float duration;
	};
	for (const Case& c : {Case{"one-shot", false, 0.1f}, Case{"looping", true, 0.05f}})
	{
		SCOPED_TRACE(c.name);
		MediaContent content;
		Random random(7);
		Model model;
		model.duration = c.duration;
		model.looping = c.looping;
		// The model's Update runs just after the system's: between the two cues' draws.
		struct Step : Component
		{
			Model* model = nullptr;
			void Update() override { model->Update(world().time().DeltaTime()); }
		};
		GameObject& o = content.world->scene().CreateObject("Fx");
		Cue& before = o.AddComponent<Cue>();
		ParticleSystem& p = o.AddComponent<ParticleSystem>();
		o.AddComponent<Step>().model = &model;
		Cue& after = o.AddComponent<Cue>();
		p.duration = c.duration;
		p.looping = c.looping;
		for (Cue* cue : {&before, &after})
		{
			cue->system = &p;
			cue->model = &model;
			cue->random = &random;
		}
		int rested = 0;
		for (int frame = 0; frame < 600; ++frame)
		{
			content.world->Frame(MediaContent::kFrame);
			ASSERT_EQ(p.IsPlaying(), model.playing) << "frame " << frame;
			ASSERT_EQ(p.CycleTime(), model.time) << "frame " << frame;
			ASSERT_EQ(p.Cycles(), model.cycles) << "frame " << frame;
			ASSERT_EQ((p.RestingHooks() & kHookUpdate) != 0, !p.IsPlaying()) << "frame " << frame;
			rested += p.IsPlaying() ? 0 : 1;
		}
		EXPECT_GT(rested, 50) << "the draws never left it resting";
		EXPECT_GT(model.cycles, 20) << "the draws hardly played it";
	}
}

// Starts an effect from its Update when armed.
class PlayOnFrame : public Component
{
public:
	ParticleSystem* effect = nullptr;
	bool armed = false;
	void Update() override
	{
		if (armed)
			effect->Play();
		armed = false;
	}
};

TEST(ParticleSystem, AStoppedEffectRunsAgainWhenPlayed)
{
	// A stopped effect sits out the frames (nothing to do); Play brings it back. Played by a hook
	// before its place in the pass it advances that frame already, after its place from the next.
	struct Case
	{
		const char* name;
		bool playerFirst;
		float cycleTimeThatFrame;
	};
	const Case cases[] = {
		{"played before its place", true, MediaContent::kFrame},
		{"played after its place", false, 0.0f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		MediaContent content;
		Scene& scene = content.world->scene();
		// The passes go in the components' creation order.
		PlayOnFrame* player = c.playerFirst ? &scene.CreateObject("Player").AddComponent<PlayOnFrame>() : nullptr;
		ParticleSystem& p = scene.CreateObject("Dust").AddComponent<ParticleSystem>();
		if (player == nullptr)
			player = &scene.CreateObject("Player").AddComponent<PlayOnFrame>();
		player->effect = &p;
		p.duration = 0.5f;
		p.Play();
		content.Frames(40); // stopped at 0.5 s, then left out of the frames
		ASSERT_FALSE(p.IsPlaying());

		player->armed = true;
		content.Frames(1);
		EXPECT_TRUE(p.IsPlaying());
		EXPECT_EQ(p.Cycles(), 2);
		EXPECT_FLOAT_EQ(p.CycleTime(), c.cycleTimeThatFrame);
		content.Frames(10);
		EXPECT_NEAR(p.CycleTime(), c.cycleTimeThatFrame + 10 * MediaContent::kFrame, 1e-5f);
		content.Frames(30); // a one-shot stops itself again
		EXPECT_FALSE(p.IsPlaying());

		p.Play(); // from outside the passes
		content.Frames(5);
		EXPECT_NEAR(p.CycleTime(), 5 * MediaContent::kFrame, 1e-5f);
	}
}

} // namespace
} // namespace lineup
