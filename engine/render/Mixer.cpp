/*
 * Keeps the playing voices and sums them into the output block by block. Mix adds each voice,
 * measures the peak after the master volume, settles the limiter's gain, and only then scales the
 * block and drops finished voices. Voice positions and the gain carry over to the next block.
 */
#include "engine/render/Mixer.h"

#include <algorithm>
#include <cmath>

namespace lineup {

Mixer::Voice* Mixer::Find(const void* key)
{
	for (Voice& v : mVoices)
		if (v.key == key)
			return &v;
	return nullptr;
}

bool Mixer::IsPlaying(const void* key) const
{
	return std::any_of(mVoices.begin(), mVoices.end(), [key](const Voice& v) { return v.key == key; });
}

void Mixer::Play(const void* key, Samples samples, float volume, bool loop, float pitch)
{
	// Stored voices therefore have at least one sample, which Mix needs when it dereferences them
	// and wraps by their size.
	if (samples == nullptr || samples->empty())
	{
		Stop(key);
		return;
	}
	Voice v{key, std::move(samples), 0.0, std::clamp(volume, 0.0f, 1.0f), loop, pitch > 0.0f ? pitch : 1.0f};
	if (Voice* existing = Find(key))
		*existing = std::move(v);
	else
		mVoices.push_back(std::move(v));
}

void Mixer::Stop(const void* key)
{
	std::erase_if(mVoices, [key](const Voice& v) { return v.key == key; });
}

void Mixer::SetVolume(const void* key, float volume)
{
	if (Voice* v = Find(key))
		v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::SetLoop(const void* key, bool loop)
{
	if (Voice* v = Find(key))
		v->loop = loop;
}

void Mixer::Mix(float* out, size_t frames, int channels)
{
	const size_t count = frames * static_cast<size_t>(channels);
	std::fill(out, out + count, 0.0f);
	for (Voice& v : mVoices)
	{
		const std::vector<float>& s = *v.samples;
		const double size = static_cast<double>(s.size());
		for (size_t i = 0; i < frames; ++i)
		{
			if (v.position >= size)
			{
				if (!v.loop)
					break;
				// Keeps the overshoot so the loop stays in time: position 101.5 in 100 samples
				// continues at 1.5.
				v.position = std::fmod(v.position, size);
			}
			const size_t at = static_cast<size_t>(v.position);
			const float frac = static_cast<float>(v.position - static_cast<double>(at));
			// After the last sample a loop blends toward its first one, and a single play toward
			// silence.
			const float next = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
			const float x = (s[at] + (next - s[at]) * frac) * v.volume;
			v.position += v.pitch;
			for (int c = 0; c < channels; ++c)
				out[i * channels + c] += x;
		}
	}
	float peak = 0.0f;
	for (size_t i = 0; i < count; ++i)
	{
		out[i] *= masterVolume;
		peak = std::max(peak, std::abs(out[i]));
	}
	// Recover toward 1 by this block's share of the release time, then turn down at once as far as
	// this block needs.
	const float share = releaseSeconds > 0.0f && sampleRate > 0 ? static_cast<float>(frames) / (releaseSeconds * static_cast<float>(sampleRate)) : 1.0f;
	// With the default settings, 2205 frames are a share of 0.2, which lifts a gain of 0.5 to 0.6.
	mGain = std::min(1.0f, mGain + (1.0f - mGain) * std::min(1.0f, share));
	// A peak of 1.78 under a ceiling of 0.89 sets the gain to 0.5.
	if (peak * mGain > ceiling)
		mGain = ceiling / peak;
	for (size_t i = 0; i < count; ++i)
		out[i] = std::clamp(out[i] * mGain, -ceiling, ceiling);
	std::erase_if(mVoices, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->size()); });
}

} // namespace lineup
