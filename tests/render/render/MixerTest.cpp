/*
 * Drives the mixer by hand, without an audio device: a test starts voices with Play, pulls frames
 * through the fixture's Mix and reads the left channel. Time passes for the mixer only as frames
 * are pulled, so the frame counts decide where a clip ends, wraps or recovers from limiting.
 */
#include "engine/render/Mixer.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

// With a flat clip an output sample shows the gain directly, wherever in the clip it was read.
Mixer::Samples Constant(size_t count, float value)
{
	return std::make_shared<const std::vector<float>>(count, value);
}

class MixerTest : public testing::Test
{
protected:
	// Full master volume leaves just clip value times voice volume to expect.
	MixerTest() { mixer.masterVolume = 1.0f; }
	/// `frames` stereo frames; returns the left channel.
	std::vector<float> Mix(size_t frames)
	{
		// Filled with 99 so that a sample Mix failed to overwrite would show up.
		std::vector<float> out(frames * 2, 99.0f);
		mixer.Mix(out.data(), frames, 2);
		std::vector<float> left;
		for (size_t i = 0; i < frames; ++i)
		{
			EXPECT_EQ(out[i * 2], out[i * 2 + 1]);
			left.push_back(out[i * 2]);
		}
		return left;
	}
	Mixer mixer;
	// The equal values do not matter, as two members have distinct addresses.
	const int a = 0, b = 0; // voice keys: their addresses
};

TEST_F(MixerTest, AOneShotPlaysOnceAtItsVolumeThenEnds)
{
	mixer.Play(&a, Constant(100, 0.5f), 0.5f, false);
	const std::vector<float> first = Mix(60);
	EXPECT_FLOAT_EQ(first[0], 0.25f);
	EXPECT_FLOAT_EQ(first[59], 0.25f);
	// 60 of the 100 samples are used up, so 40 remain: index 39 is the last to sound and 40 is
	// silent.
	const std::vector<float> second = Mix(60);
	EXPECT_FLOAT_EQ(second[39], 0.25f);
	EXPECT_FLOAT_EQ(second[40], 0.0f);
	EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST_F(MixerTest, ALoopWrapsUntilStopped)
{
	mixer.Play(&a, Constant(10, 0.5f), 1.0f, true);
	EXPECT_FLOAT_EQ(Mix(35)[34], 0.5f);
	EXPECT_TRUE(mixer.IsPlaying(&a));
	// 35 frames end in the middle of the fourth pass; without looping the five samples left run
	// out within the next ten frames.
	mixer.SetLoop(&a, false);
	Mix(10);
	EXPECT_FALSE(mixer.IsPlaying(&a));

	mixer.Play(&a, Constant(10, 0.5f), 1.0f, true);
	mixer.Stop(&a);
	EXPECT_FLOAT_EQ(Mix(1)[0], 0.0f);
}

TEST_F(MixerTest, PlayingASourceAgainRestartsItsOneVoice)
{
	mixer.Play(&a, Constant(100, 0.5f), 1.0f, false);
	Mix(90);
	mixer.Play(&a, Constant(100, 0.25f), 1.0f, false);
	EXPECT_EQ(mixer.VoiceCount(), 1u);
	// Had the first voice gone on beside the second, the output would begin at 0.75.
	const std::vector<float> out = Mix(100);
	EXPECT_FLOAT_EQ(out[0], 0.25f);
	EXPECT_FLOAT_EQ(out[99], 0.25f);
}

TEST_F(MixerTest, VoicesAddUp)
{
	mixer.masterVolume = 0.5f;
	mixer.Play(&a, Constant(10, 0.5f), 1.0f, false);
	mixer.Play(&b, Constant(10, 0.25f), 1.0f, false);
	// (0.5 + 0.25) * 0.5 = 0.375.
	EXPECT_FLOAT_EQ(Mix(1)[0], 0.375f);
	EXPECT_FLOAT_EQ(mixer.LimiterGain(), 1.0f);
}

TEST_F(MixerTest, ALoudMixIsTurnedDownToTheCeilingAtOnceAndRecoversAfterwards)
{
	mixer.ceiling = 0.8f;
	mixer.releaseSeconds = 0.01f; // 441 frames
	mixer.Play(&a, Constant(100, 0.9f), 1.0f, false);
	mixer.Play(&b, Constant(100, 0.6f), 1.0f, false);
	// The voices sum to 1.5, so the gain must drop to about 0.533 from the very first frame.
	const std::vector<float> loud = Mix(50);
	for (float x : loud)
		EXPECT_FLOAT_EQ(x, 0.8f) << "no sample passes the ceiling, none is cut flat below it";
	// Uses up the last 50 samples of both voices, leaving the next clip to sound alone.
	Mix(50);
	mixer.Play(&a, Constant(2000, 0.4f), 1.0f, false);
	const float quiet = Mix(100)[0];
	EXPECT_LT(quiet, 0.4f) << "the gain comes back gradually";
	Mix(1500);
	EXPECT_NEAR(mixer.LimiterGain(), 1.0f, 1e-3f);
}

TEST_F(MixerTest, PitchReadsTheSamplesFasterAndInterpolates)
{
	auto ramp = std::make_shared<std::vector<float>>();
	for (int i = 0; i < 8; ++i)
		ramp->push_back(0.1f * static_cast<float>(i));
	mixer.Play(&a, ramp, 1.0f, false, 2.0f);
	// At pitch 2 the read position goes 0, 2, 4, 6 and then past the end; at 0.5 it goes 0, 0.5,
	// 1, and the middle value lies between two samples.
	const std::vector<float> fast = Mix(5);
	EXPECT_FLOAT_EQ(fast[1], 0.2f);
	EXPECT_FLOAT_EQ(fast[3], 0.6f);
	EXPECT_FLOAT_EQ(fast[4], 0.0f) << "eight samples at twice the rate last four frames";
	mixer.Play(&a, ramp, 1.0f, false, 0.5f);
	const std::vector<float> slow = Mix(3);
	EXPECT_FLOAT_EQ(slow[1], 0.05f);
	EXPECT_FLOAT_EQ(slow[2], 0.1f);
}

} // namespace
} // namespace lineup
