#pragma once
// The AudioSystem of the window app: AudioSources heard through SDL2 audio.
#include "engine/media/AudioSystem.h"
#include "engine/render/Mixer.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace lineup {

struct AudioClip;

/// Clips are synthesised (ClipSynth) on their first play and kept; each source is one mixer voice.
/// The device's callback thread mixes; main-thread changes lock the device.
class SdlAudio : public AudioSystem
{
public:
	static constexpr int kSampleRate = 44100;

	SdlAudio() = default;
	~SdlAudio() override;
	SdlAudio(const SdlAudio&) = delete;
	SdlAudio& operator=(const SdlAudio&) = delete;

	/// Starts SDL audio and opens the default output device. False with the reason when there is
	/// none; the game then runs silent (give the world no AudioSystem).
	[[nodiscard]] bool Open(std::string& error);

	void Play(const AudioSource& source) override;
	void Stop(const AudioSource& source) override;
	void Changed(const AudioSource& source) override;

private:
	static void Callback(void* self, uint8_t* stream, int bytes);
	Mixer::Samples SamplesOf(const AudioClip& clip);

	Mixer mMixer;
	std::unordered_map<const AudioClip*, Mixer::Samples> mClips;
	uint32_t mDevice = 0;
	int mChannels = 2;
	bool mStarted = false;
};

} // namespace lineup
