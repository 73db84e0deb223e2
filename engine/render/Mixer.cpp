#include "engine/render/Mixer.h"

#include <algorithm>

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

void Mixer::Play(const void* key, Samples samples, float volume, bool loop)
{
	if (samples == nullptr || samples->empty())
	{
		Stop(key);
		return;
	}
	Voice v{key, std::move(samples), 0, std::clamp(volume, 0.0f, 1.0f), loop};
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
	std::fill(out, out + frames * static_cast<size_t>(channels), 0.0f);
	for (Voice& v : mVoices)
	{
		const std::vector<float>& s = *v.samples;
		for (size_t i = 0; i < frames; ++i)
		{
			if (v.position >= s.size())
			{
				if (!v.loop)
					break;
				v.position = 0;
			}
			const float x = s[v.position++] * v.volume;
			for (int c = 0; c < channels; ++c)
				out[i * channels + c] += x;
		}
	}
	for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i)
		out[i] = std::clamp(out[i] * masterVolume, -1.0f, 1.0f);
	std::erase_if(mVoices, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
}

} // namespace lineup
