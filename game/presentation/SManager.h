#pragma once
// The pooled one-shot sound player: one per world, seven sources on its own object.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace lineup {

struct AudioClip;
class AudioClipLibrary;
class AudioSource;
class World;

/// On the object tagged "SManager". The first manager created in a world registers itself as that
/// world's instance, moves its object to the root and keeps it across level changes; a later one
/// destroys its own object at creation and never plays. Source 0 is kept for sound 5; every other
/// sound takes sources 1..6 in turn, cutting off whatever the chosen source was playing.
class SManager : public Component
{
public:
	static constexpr int maximumSoundSources = 7;

	/// The sound table, indexed by sound number: clip names of assets/clips.json, read at load; ""
	/// for a number that plays nothing.
	std::vector<std::string> sounds;
	/// Sound numbers that rise in pitch along a run: each play within `riseWindow` real seconds of
	/// the last play of the same number goes `riseSemitones` higher, up to `riseSteps` steps; a
	/// pause or another rising number starts the run again at the clip's own pitch.
	std::vector<int> risingSounds;
	float riseSemitones = 1.0f;
	float riseWindow = 3.0f;
	int riseSteps = 12;
	/// Every other sound but 5 varies its pitch by up to this fraction (a fixed cycle, not random
	/// draws, so the game's random sequence is untouched), so repeats do not sound mechanical.
	float pitchVariation = 0.03f;

	~SManager() override;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnCloned(const Component& source) override;
	void Awake() override;
	void OnDestroy() override;

	/// The registered manager of `world`, or null before one is created or after it is gone.
	static SManager* Instance(const World& world);

	/// Adds the seven sources to this object and resets the rotation to source 1.
	void InitSounds();
	/// Plays sounds[soundNumber] once at full volume: sound 5 on source 0, any other on the next
	/// source of the rotation 1..6. `soundNumber` must index `sounds` (anything else is ignored).
	void PlayRealSound(int soundNumber);
	/// Stops pool source `sSource` (0..6).
	void StopSound(int sSource);

	/// Pool source `index` (0..6); null before InitSounds.
	AudioSource* Source(int index) const;
	/// The source the next rotating sound will use, 1..6.
	int NextSource() const { return soundSourcesCounter; }
	/// The playback rate the next play of `soundNumber` would get now (1 = the clip's own pitch).
	float PitchFor(int soundNumber) const;

private:
	void Unregister();

	std::vector<const AudioClip*> mClips; ///< `sounds` resolved; null where a name is ""
	std::shared_ptr<const AudioClipLibrary> mClipTable; ///< keeps mClips alive
	std::array<Ref<AudioSource>, maximumSoundSources> soundSources{};
	int soundSourcesCounter = 1;
	const World* mRegisteredIn = nullptr;
	int riseNumber = -1;  ///< the rising sound of the current run, -1 for none
	int riseCount = 0;    ///< steps above the clip's pitch of its last play
	double riseAt = 0.0;  ///< real time of its last play
	unsigned plays = 0;   ///< plays so far, for the variation cycle
};

} // namespace lineup
