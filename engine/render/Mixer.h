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
	/// whatever it played. `volume` 0..1; `pitch` > 0 is the playback rate (samples are read
	/// `pitch` apart, linearly interpolated).
	void Play(const void* key, Samples samples, float volume, bool loop, float pitch = 1.0f);
	void Stop(const void* key);
	void SetVolume(const void* key, float volume);
	void SetLoop(const void* key, bool loop);

	/// Writes `frames` frames of `channels` interleaved floats (the mono mix on every channel), then
	/// advances every voice; a voice that reaches its end stops unless it loops. The mix is scaled by
	/// `masterVolume` and then by the limiter's gain: a block whose peak would pass `ceiling` is
	/// turned down to it at once (no sample ever passes it), and the gain recovers toward 1 over
	/// about `releaseSeconds` of later blocks, so overlapping sounds never clip.
	void Mix(float* out, size_t frames, int channels);

	size_t VoiceCount() const { return mVoices.size(); }
	bool IsPlaying(const void* key) const;

	float masterVolume = 0.8f;
	/// Highest absolute sample the mix may reach; 0 < ceiling <= 1.
	float ceiling = 0.89f; // about -1 dBFS
	float releaseSeconds = 0.25f;
	int sampleRate = 44100;
	/// The limiter's gain of the last block; 1 when nothing was turned down.
	float LimiterGain() const { return mGain; }

private:
	struct Voice
	{
		const void* key;
		Samples samples;
		double position;
		float volume;
		bool loop;
		float pitch;
	};
	Voice* Find(const void* key);
	std::vector<Voice> mVoices;
	float mGain = 1.0f;
};

} // namespace lineup
