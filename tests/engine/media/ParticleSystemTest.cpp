// Particle effects: one-shots stop themselves, loops start a cycle each duration, Play restarts.
#include "engine/media/MediaContent.h"
#include "engine/media/ParticleSystem.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace lineup
