#include "engine/media/ParticleSystem.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/World.h"

namespace lineup {

void ParticleSystem::Reflect(Fields& f)
{
	f("playOnAwake", playOnAwake);
	f("duration", duration);
	f("looping", looping);
	f("color", color);
	f("burstCount", burstCount);
	f.State("isPlaying", mPlaying);
}

void ParticleSystem::OnLoaded(LoadErrors& errors)
{
	if (!(duration > 0.0f))
		errors.AddField("duration", "must be greater than 0 seconds");
	if (burstCount < 0)
		errors.AddField("burstCount", "must be 0 or more");
}

void ParticleSystem::Awake()
{
	if (playOnAwake)
		Play();
	else
		RestHooks(kHookUpdate);
}

void ParticleSystem::Play()
{
	mPlaying = true;
	mTime = 0.0f;
	++mCycles;
	WakeHooks(kHookUpdate);
}

void ParticleSystem::Stop()
{
	mPlaying = false;
	RestHooks(kHookUpdate);
}

void ParticleSystem::Update()
{
	// Only Play sets mPlaying (templates cannot set state fields): a system that is not playing has
	// nothing to do until it is called, and is left out of the pass until then (most effects of a
	// level wait for their cue).
	if (!mPlaying)
	{
		RestHooks(kHookUpdate);
		return;
	}
	mTime += world().time().DeltaTime();
	if (mTime < duration)
		return;
	if (!looping || !(duration > 0.0f))
	{
		mPlaying = false;
		RestHooks(kHookUpdate);
		return;
	}
	while (mTime >= duration)
	{
		mTime -= duration;
		++mCycles;
	}
}

} // namespace lineup
