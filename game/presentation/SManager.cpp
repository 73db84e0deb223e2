/*
 * Plays numbered sounds through a fixed pool of sources, with one active manager per world.
 * Loading checks the tuning and resolves clip names into pointers; waking claims the world's slot
 * and creates the sources. Each play picks a source, works out a pitch from the current run or the
 * variation cycle, and then advances that state. The slot is given up on destruction, whichever of
 * the two teardown paths comes first.
 */
#include "game/presentation/SManager.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/AudioClipLibrary.h"
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>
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
	// Covers a manager freed without OnDestroy; after OnDestroy this returns at once, because
	// mRegisteredIn is already null.
	Unregister();
}

void SManager::Reflect(Fields& f)
{
	f("sounds", sounds);
	f("risingSounds", risingSounds);
	f("riseSemitones", riseSemitones);
	f("riseWindow", riseWindow);
	f("riseSteps", riseSteps);
	f("pitchVariation", pitchVariation);
	f.State("soundSourcesCounter", soundSourcesCounter);
}

void SManager::OnLoaded(LoadErrors& errors)
{
	// The checks are written as a negated range so that NaN, which fails every comparison, is
	// reported too.
	if (!(riseSemitones >= 0.0f && riseSemitones <= 12.0f))
		errors.AddField("riseSemitones", "expected 0..12");
	if (!(riseWindow >= 0.0f))
		errors.AddField("riseWindow", "expected seconds >= 0");
	if (riseSteps < 0 || static_cast<float>(riseSteps) * riseSemitones > 24.0f)
		errors.AddField("riseSteps", "expected 0 or more, at most two octaves of rise");
	if (!(pitchVariation >= 0.0f && pitchVariation <= 0.25f))
		errors.AddField("pitchVariation", "expected 0..0.25");
	for (size_t i = 0; i < risingSounds.size(); ++i)
		if (risingSounds[i] < 0 || static_cast<size_t>(risingSounds[i]) >= sounds.size())
			errors.AddField("risingSounds[" + std::to_string(i) + "]", "not a number of the sound table");
	// Emptied before the early return, so loading again with an empty table leaves no earlier
	// clips playable.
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
	// The clip pointers are copied together with the shared table that owns them, so they stay
	// valid even if the source goes first.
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
		// Returning before registration leaves mRegisteredIn null, so this duplicate's teardown
		// cannot remove the first manager's entry.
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

float SManager::PitchFor(int soundNumber) const
{
	if (soundNumber == 5)
		return 1.0f;
	if (std::find(risingSounds.begin(), risingSounds.end(), soundNumber) != risingSounds.end())
	{
		// With riseCount 2, a repeat inside the window gives 3 steps; at 1 semitone each the rate
		// is 2^(3/12), about 1.19.
		const bool inRun = soundNumber == riseNumber && world().time().RealTime() - riseAt <= riseWindow;
		const int steps = inRun ? std::min(riseCount + 1, riseSteps) : 0;
		return std::exp2(static_cast<float>(steps) * riseSemitones / 12.0f);
	}
	// -1, -0.5, 0, 0.5, 1 in an order that rarely repeats a neighbour.
	static constexpr float kCycle[] = {0.0f, 0.5f, -1.0f, 1.0f, -0.5f};
	// With a variation of 0.03 the rates run 1, 1.015, 0.97, 1.03, 0.985 and start over. Every
	// accepted play advances the cycle, including sound 5 and the rising sounds.
	return 1.0f + pitchVariation * kCycle[plays % 5];
}

void SManager::PlayRealSound(int soundNumber)
{
	if (soundNumber < 0 || static_cast<size_t>(soundNumber) >= mClips.size())
		return;
	const int index = soundNumber == 5 ? 0 : soundSourcesCounter;
	// Must come before the run is updated below, since PitchFor reads the previous play's number,
	// count and time.
	const float pitch = PitchFor(soundNumber);
	if (std::find(risingSounds.begin(), risingSounds.end(), soundNumber) != risingSounds.end())
	{
		// A pitch above 1 means the run went on; otherwise this play becomes step 0 of a new run.
		riseCount = pitch > 1.0f ? std::min(riseCount + 1, riseSteps) : 0;
		riseNumber = soundNumber;
		riseAt = world().time().RealTime();
	}
	++plays;
	if (AudioSource* source = Source(index))
	{
		source->SetVolume(1.0f);
		source->SetPitch(pitch);
		source->SetClip(mClips[static_cast<size_t>(soundNumber)]);
		source->Play();
		source->SetLoop(false);
	}
	world().Emit("sound", {{"number", soundNumber}, {"source", index}});
	// After source 6 the rotation returns to 1, never to 0, and sound 5 does not move it.
	if (soundNumber != 5)
		soundSourcesCounter = soundSourcesCounter + 1 > 6 ? 1 : soundSourcesCounter + 1;
}

void SManager::StopSound(int sSource)
{
	if (AudioSource* source = Source(sSource))
		source->Stop();
}

} // namespace lineup
