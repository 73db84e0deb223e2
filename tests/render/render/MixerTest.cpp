#include "engine/render/Mixer.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

Mixer::Samples Constant(size_t count, float value)
{
	return std::make_shared<const std::vector<float>>(count, value);
}

class MixerTest : public testing::Test
{
protected:
	MixerTest() { mixer.masterVolume = 1.0f; }
	/// `frames` stereo frames; returns the left channel.
	std::vector<float> Mix(size_t frames)
	{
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
	const int a = 0, b = 0; // voice keys: their addresses
};

TEST_F(MixerTest, AOneShotPlaysOnceAtItsVolumeThenEnds)
{
	mixer.Play(&a, Constant(100, 0.5f), 0.5f, false);
	const std::vector<float> first = Mix(60);
	EXPECT_FLOAT_EQ(first[0], 0.25f);
	EXPECT_FLOAT_EQ(first[59], 0.25f);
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
	const std::vector<float> out = Mix(100);
	EXPECT_FLOAT_EQ(out[0], 0.25f);
	EXPECT_FLOAT_EQ(out[99], 0.25f);
}

TEST_F(MixerTest, VoicesAddUpAndTheMixIsClipped)
{
	mixer.masterVolume = 0.5f;
	mixer.Play(&a, Constant(10, 0.5f), 1.0f, false);
	mixer.Play(&b, Constant(10, 0.25f), 1.0f, false);
	EXPECT_FLOAT_EQ(Mix(1)[0], 0.375f);
	mixer.masterVolume = 1.0f;
	mixer.SetVolume(&a, 1.0f);
	mixer.Play(&a, Constant(10, 0.9f), 1.0f, false);
	EXPECT_FLOAT_EQ(Mix(1)[0], 1.0f);
}

} // namespace
} // namespace lineup
