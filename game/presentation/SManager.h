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

private:
	void Unregister();

	std::vector<const AudioClip*> mClips; ///< `sounds` resolved; null where a name is ""
	std::shared_ptr<const AudioClipLibrary> mClipTable; ///< keeps mClips alive
	std::array<Ref<AudioSource>, maximumSoundSources> soundSources{};
	int soundSourcesCounter = 1;
	const World* mRegisteredIn = nullptr;
};

} // namespace lineup
