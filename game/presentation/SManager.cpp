#include "game/presentation/SManager.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/AudioClipLibrary.h"
#include "engine/media/AudioSource.h"

#include <unordered_map>

namespace lineup {

namespace {

// One registered manager per world, so two worlds (tests) never share one. Entries leave when
// their manager is destroyed or freed.
std::unordered_map<const World*, SManager*>& Registered()
{
	static std::unordered_map<const World*, SManager*> managers;
	return managers;
}

} // namespace

SManager::~SManager()
{
	Unregister();
}

void SManager::Reflect(Fields& f)
{
	f("sounds", sounds);
	f.State("soundSourcesCounter", soundSourcesCounter);
}

void SManager::OnLoaded(LoadErrors& errors)
{
	mClips.clear();
	mClipTable.reset();
	if (sounds.empty())
		return;
	mClipTable = AudioClipLibrary::FromContent(errors, "sounds");
	for (size_t i = 0; i < sounds.size(); ++i)
		mClips.push_back(AudioClipLibrary::Lookup(errors, "sounds[" + std::to_string(i) + "]", sounds[i]));
}

void SManager::OnCloned(const Component& source)
{
	const auto& s = static_cast<const SManager&>(source);
	mClips = s.mClips;
	mClipTable = s.mClipTable;
}

SManager* SManager::Instance(const World& world)
{
	auto it = Registered().find(&world);
	return it == Registered().end() ? nullptr : it->second;
}

void SManager::Awake()
{
	SManager* existing = Instance(world());
	if (existing != nullptr && existing != this)
	{
		scene().Destroy(gameObject());
		return;
	}
	InitSounds();
	Registered()[&world()] = this;
	mRegisteredIn = &world();
	// Only roots are kept across level changes.
	if (gameObject().Parent() != nullptr)
		gameObject().SetParent(nullptr, true);
	gameObject().SetPersistent(true);
}

void SManager::OnDestroy()
{
	Unregister();
}

void SManager::Unregister()
{
	if (mRegisteredIn == nullptr)
		return;
	auto it = Registered().find(mRegisteredIn);
	if (it != Registered().end() && it->second == this)
		Registered().erase(it);
	mRegisteredIn = nullptr;
}

AudioSource* SManager::Source(int index) const
{
	return soundSources[static_cast<size_t>(index)].Get();
}

void SManager::InitSounds()
{
	for (auto& source : soundSources)
		source = Ref<AudioSource>(gameObject().AddComponent<AudioSource>());
	soundSourcesCounter = 1;
}

void SManager::PlayRealSound(int soundNumber)
{
	if (soundNumber < 0 || static_cast<size_t>(soundNumber) >= mClips.size())
		return;
	const int index = soundNumber == 5 ? 0 : soundSourcesCounter;
	if (AudioSource* source = Source(index))
	{
		source->SetVolume(1.0f);
		source->SetClip(mClips[static_cast<size_t>(soundNumber)]);
		source->Play();
		source->SetLoop(false);
	}
	world().Emit("sound", {{"number", soundNumber}, {"source", index}});
	if (soundNumber != 5)
		soundSourcesCounter = soundSourcesCounter + 1 > 6 ? 1 : soundSourcesCounter + 1;
}

void SManager::StopSound(int sSource)
{
	if (AudioSource* source = Source(sSource))
		source->Stop();
}

} // namespace lineup
