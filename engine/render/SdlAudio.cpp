/*
 * Plays audio sources through an SDL device that pulls mixed frames from mMixer on its own thread.
 * Play, Stop and Changed alter the mixer under a DeviceLock and do nothing while no device is
 * open. The mixer is handed each source's address to tell sources apart.
 */
#include "engine/render/SdlAudio.h"

#include "engine/media/AudioSource.h"
#include "engine/render/ClipSynth.h"

#include <SDL.h>

namespace lineup {

namespace {

/// Locks the device for the scope, so the callback never sees a half-made change.
class DeviceLock
{
public:
	explicit DeviceLock(uint32_t device) : mDevice(device) { SDL_LockAudioDevice(mDevice); }
	~DeviceLock() { SDL_UnlockAudioDevice(mDevice); }
	DeviceLock(const DeviceLock&) = delete;
	DeviceLock& operator=(const DeviceLock&) = delete;

private:
	uint32_t mDevice;
};

} // namespace

SdlAudio::~SdlAudio()
{
	// Closing the device first ends the callback, which uses this object. mStarted is separate
	// because the subsystem can start without a device opening.
	if (mDevice != 0)
		SDL_CloseAudioDevice(mDevice);
	if (mStarted)
	{
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		// The last subsystem out also shuts down what SDL started for itself (its D-Bus connection).
		if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
			SDL_Quit();
	}
}

bool SdlAudio::Open(std::string& error)
{
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
	{
		error = std::string("SDL audio does not start: ") + SDL_GetError();
		return false;
	}
	mStarted = true;
	SDL_AudioSpec want{};
	want.freq = kSampleRate;
	want.format = AUDIO_F32SYS;
	want.channels = 2;
	want.samples = 1024;
	want.callback = &SdlAudio::Callback;
	want.userdata = this;
	SDL_AudioSpec have{};
	// Only the channel count may differ from the request; SDL converts the rest, so the callback
	// can rely on floats at kSampleRate.
	mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
	if (mDevice == 0)
	{
		error = std::string("no audio device: ") + SDL_GetError();
		return false;
	}
	// Set before unpausing, because the callback divides by it.
	mChannels = have.channels;
	SDL_PauseAudioDevice(mDevice, 0);
	return true;
}

void SdlAudio::Callback(void* self, uint8_t* stream, int bytes)
{
	auto& audio = *static_cast<SdlAudio*>(self);
	// With 2 channels, 8192 bytes make 1024 frames.
	const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * static_cast<size_t>(audio.mChannels));
	audio.mMixer.Mix(reinterpret_cast<float*>(stream), frames, audio.mChannels);
}

Mixer::Samples SdlAudio::SamplesOf(const AudioClip& clip)
{
	// A new clip gets a null entry, which is filled once and shared by later plays.
	auto& samples = mClips[&clip];
	if (samples == nullptr)
		samples = std::make_shared<const std::vector<float>>(SynthesizeClip(clip, kSampleRate));
	return samples;
}

void SdlAudio::Play(const AudioSource& source)
{
	if (mDevice == 0 || source.Clip() == nullptr)
		return;
	// Fetched before locking, so synthesis does not hold up the callback.
	Mixer::Samples samples = SamplesOf(*source.Clip());
	DeviceLock lock(mDevice);
	mMixer.Play(&source, std::move(samples), source.Volume(), source.Loop(), source.Pitch());
}

void SdlAudio::Stop(const AudioSource& source)
{
	if (mDevice == 0)
		return;
	DeviceLock lock(mDevice);
	mMixer.Stop(&source);
}

void SdlAudio::Changed(const AudioSource& source)
{
	if (mDevice == 0)
		return;
	DeviceLock lock(mDevice);
	// Volume and loop are updated on a playing source; pitch is passed only by Play.
	mMixer.SetVolume(&source, source.Volume());
	mMixer.SetLoop(&source, source.Loop());
}

} // namespace lineup
