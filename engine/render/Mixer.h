#pragma once
// Adds up the voices that are playing into an output buffer.
#include <cstddef>
#include <memory>
#include <vector>

namespace lineup {

/// One voice per key (the playing source). Not thread-safe: the owner serialises calls, e.g. by
/// locking the audio device around changes.
class Mixer
{
public:
	using Samples = std::shared_ptr<const std::vector<float>>;

	/// Starts `samples` (mono, the output's rate) on the voice of `key` from the beginning, replacing
	/// whatever it played. `volume` 0..1.
	void Play(const void* key, Samples samples, float volume, bool loop);
	void Stop(const void* key);
	void SetVolume(const void* key, float volume);
	void SetLoop(const void* key, bool loop);

	/// Writes `frames` frames of `channels` interleaved floats (the mono mix on every channel), then
	/// advances every voice; a voice that reaches its end stops unless it loops. The mix is scaled by
	/// `masterVolume` and clipped to -1..1.
	void Mix(float* out, size_t frames, int channels);

	size_t VoiceCount() const { return mVoices.size(); }
	bool IsPlaying(const void* key) const;

	float masterVolume = 0.8f;

private:
	struct Voice
	{
		const void* key;
		Samples samples;
		size_t position;
		float volume;
		bool loop;
	};
	Voice* Find(const void* key);
	std::vector<Voice> mVoices;
};

} // namespace lineup
