#pragma once
// Plays one clip at a time on its object.
#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

#include <memory>
#include <string>
#include <string_view>

namespace lineup {

class AudioClipLibrary;

/// Playback runs in game time: Update adds the scaled frame time, and a non-looping source stops
/// once it has played its clip's length. Play, Stop and property changes are passed to the world's
/// AudioSystem when there is one, and traced as "audio" events ({"action": "play"|"stop", "object",
/// "clip", and "volume" on play); a one-shot that simply ends is not traced. Change volume and looping
/// through the setters so a back end hears of it. The string field is read at load: objects built
/// in code use SetClip.
class AudioSource : public Component
{
public:
	/// Name in assets/clips.json; "" for none.
	std::string clip;
	/// 0..1.
	float volume = 1.0f;
	bool loop = false;
	bool playOnAwake = false;
	/// Playback rate: 2 plays an octave up in half the time. 0.25..4.
	float pitch = 1.0f;

	/// The clip to play next; null for none. Stops the source if it was playing another clip.
	/// `c` must outlive the source (content clips do).
	void SetClip(const AudioClip* c);
	/// The same, by name in the content's clip table; false (nothing changed) if unknown or the
	/// source was not loaded from content.
	[[nodiscard]] bool SetClip(std::string_view name);
	const AudioClip* Clip() const { return mClip; }

	float Volume() const { return volume; }
	/// Clamped to 0..1.
	void SetVolume(float v);
	bool Loop() const { return loop; }
	float Pitch() const { return pitch; }
	/// Clamped to 0.25..4; takes effect at the next Play.
	void SetPitch(float p);
	void SetLoop(bool on);

	/// Starts the clip from its beginning, also when it is already playing; nothing without a clip.
	void Play();
	void Stop();
	bool IsPlaying() const { return mPlaying; }
	/// Seconds into the clip.
	float PlaybackTime() const { return mTime; }

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnCloned(const Component& source) override;
	void Awake() override;
	void Update() override;
	void OnDisable() override;

private:
	const AudioClip* mClip = nullptr;
	std::shared_ptr<const AudioClipLibrary> mLibrary;
	bool mPlaying = false;
	float mTime = 0.0f;
};

} // namespace lineup
