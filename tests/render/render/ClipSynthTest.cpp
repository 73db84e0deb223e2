/*
 * Judges synthesized clips by their samples alone: length, peak, silent ends, pitch and
 * repeatability. Pitch is measured by counting sign changes over a stretch of known duration.
 */
#include "engine/render/ClipSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lineup {
namespace {

constexpr int kRate = 44100;

// Looks at neighbouring pairs inside [from, to), hence the start at from + 1. Zero counts as
// positive, so touching it from above is no crossing.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to)
{
	int n = 0;
	for (size_t i = from + 1; i < to; ++i)
		if ((s[i - 1] < 0.0f) != (s[i] < 0.0f))
			++n;
	return n;
}

TEST(ClipSynthTest, EveryWaveLastsTheClipStaysWithinItsGainAndStartsAndEndsSilent)
{
	for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw, Waveform::Noise})
	{
		AudioClip clip;
		clip.length = 0.25f;
		clip.wave = w;
		clip.frequency = 300.0f;
		clip.frequencyEnd = 600.0f;
		clip.gain = 0.4f;
		const std::vector<float> s = SynthesizeClip(clip, kRate);
		ASSERT_EQ(s.size(), static_cast<size_t>(0.25f * kRate));
		float peak = 0.0f;
		for (float x : s)
			peak = std::max(peak, std::abs(x));
		EXPECT_LE(peak, 0.4f + 1e-6f);
		// Guards against a silent clip, which would pass the upper bound.
		EXPECT_GT(peak, 0.1f) << static_cast<int>(w);
		EXPECT_FLOAT_EQ(s.front(), 0.0f);
		EXPECT_NEAR(s.back(), 0.0f, 1e-3f);
	}
}

TEST(ClipSynthTest, AToneSweepsFromItsStartToItsEndFrequency)
{
	AudioClip clip;
	clip.length = 1.0f;
	clip.frequency = 200.0f;
	clip.frequencyEnd = 800.0f;
	const std::vector<float> s = SynthesizeClip(clip, kRate);
	const size_t tenth = s.size() / 10;
	// About 2 crossings per cycle; the sweep is exponential, so the first and last tenths are near
	// 200 × 4^0.05 and 800 / 4^0.05.
	const double first = ZeroCrossings(s, 0, tenth) / 2.0 / 0.1;
	// A tenth is 4410 samples, 0.1 s: halved crossings are cycles, and dividing by 0.1 gives
	// hertz. One crossing weighs 5 Hz, so the tolerances allow 3 and 8 miscounts.
	const double last = ZeroCrossings(s, s.size() - tenth, s.size()) / 2.0 / 0.1;
	EXPECT_NEAR(first, 200.0 * std::pow(4.0, 0.05), 15.0);
	EXPECT_NEAR(last, 800.0 / std::pow(4.0, 0.05), 40.0);
}

TEST(ClipSynthTest, TheSameClipAlwaysSoundsTheSame)
{
	AudioClip clip;
	clip.wave = Waveform::Noise;
	// Compares sample by sample, so noise must not depend on earlier calls.
	EXPECT_EQ(SynthesizeClip(clip, kRate), SynthesizeClip(clip, kRate));
}

} // namespace
} // namespace lineup
