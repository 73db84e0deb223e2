/*
 * Keeps the play state of one clip in game time and passes changes on to the world's AudioSystem
 * when there is one. OnLoaded resolves the clip name to a pointer into a table that the source
 * co-owns, and Play needs that pointer and a live scene. Update then advances the time until the
 * clip ends or wraps, while Stop, also reached through SetClip and OnDisable, ends it early.
 */
#include "engine/media/AudioSource.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/AudioClipLibrary.h"
#include "engine/media/AudioSystem.h"

#include <cmath>

namespace lineup {

void AudioSource::Reflect(Fields& f)
{
	f("clip", clip);
	f("volume", volume);
	f("loop", loop);
	f("playOnAwake", playOnAwake);
	f("pitch", pitch);
	f.State("isPlaying", mPlaying);
}

void AudioSource::OnLoaded(LoadErrors& errors)
{
	// Written as a negated range so that NaN, which fails both comparisons, is reported too.
	if (!(volume >= 0.0f && volume <= 1.0f))
		errors.AddField("volume", "must be within 0..1");
	if (!(pitch >= 0.25f && pitch <= 4.0f))
		errors.AddField("pitch", "must be within 0.25..4");
	mClip = nullptr;
	mLibrary.reset();
	if (!clip.empty())
	{
		mLibrary = AudioClipLibrary::FromContent(errors, "clip");
		if (mLibrary != nullptr)
		{
			mClip = mLibrary->Find(clip);
			if (mClip == nullptr)
				errors.AddField("clip", "unknown clip \"" + clip + "\" (not in assets/clips.json)");
		}
	}
	else if (errors.library != nullptr)
	{
		// Kept for SetClip(name); a source that names no clip does not depend on the table.
		LoadErrors ignored;
		// The scratch list needs the library as well, or FromContent would stop at its null check
		// and return no table.
		ignored.library = errors.library;
		mLibrary = AudioClipLibrary::FromContent(ignored, "clip");
	}
}

void AudioSource::OnCloned(const Component& source)
{
	// Clip and table are copied together so the clone also keeps alive what its pointer points
	// into. The play state is not copied here.
	const auto& s = static_cast<const AudioSource&>(source);
	mClip = s.mClip;
	mLibrary = s.mLibrary;
}

void AudioSource::Awake()
{
	if (playOnAwake)
		Play();
}

void AudioSource::SetClip(const AudioClip* c)
{
	if (c == mClip)
		return;
	// Must come before the pointer changes, since the stop event is traced with the name of the
	// clip in mClip.
	Stop();
	mClip = c;
	clip = c == nullptr ? std::string() : c->name;
}

bool AudioSource::SetClip(std::string_view name)
{
	const AudioClip* c = mLibrary == nullptr ? nullptr : mLibrary->Find(name);
	if (c == nullptr)
		return false;
	SetClip(c);
	return true;
}

void AudioSource::SetPitch(float p)
{
	pitch = p > 0.25f ? (p < 4.0f ? p : 4.0f) : 0.25f;
}

void AudioSource::SetVolume(float v)
{
	v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
	if (v == volume)
		return;
	volume = v;
	if (mPlaying && world().audio() != nullptr)
		world().audio()->Changed(*this);
}

void AudioSource::SetLoop(bool on)
{
	if (on == loop)
		return;
	loop = on;
	if (mPlaying && world().audio() != nullptr)
		world().audio()->Changed(*this);
}

void AudioSource::Play()
{
	if (mClip == nullptr || !gameObject().scene().IsLive())
		return;
	mPlaying = true;
	mTime = 0.0f;
	World& w = world();
	if (w.audio() != nullptr)
		w.audio()->Play(*this);
	if (w.Tracing())
		w.Emit("audio", {{"action", "play"}, {"object", gameObject().Name()}, {"clip", mClip->name}, {"volume", volume}});
}

void AudioSource::Stop()
{
	if (!mPlaying)
		return;
	mPlaying = false;
	mTime = 0.0f;
	if (!gameObject().scene().IsLive())
		return;
	World& w = world();
	if (w.audio() != nullptr)
		w.audio()->Stop(*this);
	if (w.Tracing())
		w.Emit("audio", {{"action", "stop"}, {"object", gameObject().Name()}, {"clip", mClip == nullptr ? std::string() : mClip->name}});
}

void AudioSource::Update()
{
	if (!mPlaying)
		return;
	mTime += world().time().DeltaTime() * pitch;
	// mClip can't be null here: Play refuses to start without a clip, and SetClip stops the source
	// before changing it.
	const float length = mClip->length;
	if (mTime < length)
		return;
	if (!loop || !(length > 0.0f))
	{
		mPlaying = false;
		return;
	}
	// Keeps the overshoot: with a length of 0.8, pitch 2 and a first frame of 0.5 s, the time
	// reaches 1.0 and wraps to 0.2.
	mTime = std::fmod(mTime, length);
}

void AudioSource::OnDisable()
{
	Stop();
}

} // namespace lineup
