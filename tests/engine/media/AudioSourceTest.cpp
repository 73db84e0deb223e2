// Audio sources: game-time playback, looping, restarts, the back end's calls and the trace.
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/MediaContent.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

/// Writes down what the sources tell the back end.
class RecordingAudio : public AudioSystem
{
public:
	// The clip is dereferenced unchecked, so a source must have one when it reports a play; Stop
	// below also accepts a source without a clip. std::to_string writes six decimals, hence
	// "1.000000" in the expected lists.
	void Play(const AudioSource& s) override { calls.push_back("play " + s.Clip()->name + " " + std::to_string(s.Volume())); }
	void Stop(const AudioSource& s) override { calls.push_back("stop " + (s.Clip() ? s.Clip()->name : "")); }
	void Changed(const AudioSource& s) override { calls.push_back("changed " + std::to_string(s.Volume()) + (s.Loop() ? " loop" : "")); }
	std::vector<std::string> calls;
};

class AudioSourceTest : public testing::Test
{
protected:
	// The default member initializers have already run here, so the source exists before the back
	// end and clip are handed over. Each test thus starts with a stopped source holding "beep".
	AudioSourceTest()
	{
		content.world->SetAudio(&audio);
		clip.name = "beep";
		clip.length = 0.5f;
		other.name = "boop";
		other.length = 1.0f;
		source.SetClip(&clip);
	}
	MediaContent content;
	RecordingAudio audio;
	AudioClip clip;
	AudioClip other;
	// Built from content, so it must stay declared after it: members are initialized in
	// declaration order.
	AudioSource& source = content.world->scene().CreateObject("Speaker").AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, OneShotStopsAfterTheClipLengthInGameTime)
{
	source.Play();
	content.Frames(29); // 0.483 s
	EXPECT_TRUE(source.IsPlaying());
	content.Frames(2); // 0.517 s
	EXPECT_FALSE(source.IsPlaying());

	// At half speed the same clip lasts twice as many frames.
	content.world->time().SetTimeScale(0.5f);
	// 58 frames at half speed are 0.483 s of game time, just short of the clip's 0.5 s; three more
	// make 0.508 s.
	source.Play();
	content.Frames(58);
	EXPECT_TRUE(source.IsPlaying());
	content.Frames(3);
	EXPECT_FALSE(source.IsPlaying());
	EXPECT_EQ(audio.calls, (std::vector<std::string>{"play beep 1.000000", "play beep 1.000000"})) << "a one-shot that ends is not stopped";
}

TEST_F(AudioSourceTest, LoopingSourceWrapsAndPlayRestartsFromTheBeginning)
{
	source.SetLoop(true);
	source.Play();
	content.Frames(45); // 0.75 s: a quarter into the second pass
	EXPECT_TRUE(source.IsPlaying());
	EXPECT_NEAR(source.PlaybackTime(), 0.25f, 1e-4f);

	source.SetLoop(false);
	// Turning looping off does not restart the pass: six frames on, playback stands at 0.35 s.
	content.Frames(6); // the second pass ends at 1.0 s
	EXPECT_TRUE(source.IsPlaying());
	// Without a restart only 0.15 s, nine frames, would be left, so still playing 29 frames later
	// proves that Play began again.
	source.Play(); // from the start again: a whole length more to go
	content.Frames(29);
	EXPECT_TRUE(source.IsPlaying());
	content.Frames(2);
	EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, StopSetClipAndDisableStopAndTellTheBackEnd)
{
	// Volume is clamped to 0..1. These changes come while nothing plays, so they leave no
	// "changed" entry; the one to 0.25 during playback does.
	source.SetVolume(1.7f);
	EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
	source.SetVolume(-1.0f);
	EXPECT_FLOAT_EQ(source.Volume(), 0.0f);
	source.SetVolume(0.5f);
	source.Play();
	source.SetVolume(0.25f);
	source.Stop();
	EXPECT_FALSE(source.IsPlaying());
	source.Stop(); // not playing: nothing to tell

	source.Play();
	// The expected entry is "stop beep", not "stop boop": the back end hears of the stop while the
	// source still holds the old clip.
	source.SetClip(&other); // another clip cuts off the playing one
	EXPECT_FALSE(source.IsPlaying());
	source.Play();
	source.SetEnabled(false);
	EXPECT_FALSE(source.IsPlaying());
	// Enabling again does not resume playback; the expected calls end with "stop boop".
	source.SetEnabled(true);

	source.SetClip(nullptr);
	source.Play(); // nothing to play
	EXPECT_FALSE(source.IsPlaying());

	const std::vector<std::string> expected = {
		"play beep 0.500000", "changed 0.250000", "stop beep",
		"play beep 0.250000", "stop beep",
		"play boop 0.250000", "stop boop",
	};
	EXPECT_EQ(audio.calls, expected);
	const auto events = content.trace.Of("audio");
	// The back end gets seven calls but the trace has six events: three plays and three stops. The
	// volume change is not traced.
	ASSERT_EQ(events.size(), 6u);
	EXPECT_EQ(events[0].value("action", ""), "play");
	EXPECT_EQ(events[0].value("object", ""), "Speaker");
	EXPECT_EQ(events[0].value("clip", ""), "beep");
	EXPECT_EQ(events[5].value("action", ""), "stop");
	EXPECT_EQ(events[5].value("clip", ""), "boop");
}

TEST(AudioSourceContent, ClipComesFromTheClipTable)
{
	MediaContent content;
	// "win" sets every field this test reads, while "tap" gives only a length, so its other values
	// must come from defaults.
	content.WriteAsset("clips", R"({"win": {"length": 0.8, "wave": "square", "frequency": 523, "frequencyEnd": 1047, "gain": 0.5},
	                              "tap": {"length": 0.1}})");
	GameObject& o = content.Spawn("speaker", R"({"root": {"name": "S", "components": [
		{"type": "AudioSource", "clip": "win", "volume": 0.3, "playOnAwake": true}]}})");
	AudioSource* s = o.GetComponent<AudioSource>();
	ASSERT_NE(s, nullptr);
	ASSERT_NE(s->Clip(), nullptr);
	EXPECT_EQ(s->Clip()->wave, Waveform::Square);
	EXPECT_FLOAT_EQ(s->Clip()->length, 0.8f);
	EXPECT_FLOAT_EQ(s->Clip()->frequencyEnd, 1047.0f);
	// No frame has run since Spawn, so playback started during instantiation, and it did so
	// without a back end being set.
	EXPECT_TRUE(s->IsPlaying()) << "playOnAwake";
	ASSERT_TRUE(s->SetClip("tap"));
	EXPECT_FLOAT_EQ(s->Clip()->frequencyEnd, s->Clip()->frequency) << "no sweep when frequencyEnd is left out";
	// An unknown name returns false and leaves the current clip in place.
	EXPECT_FALSE(s->SetClip("nope"));
	EXPECT_EQ(s->Clip()->name, "tap");
}

} // namespace
} // namespace lineup
