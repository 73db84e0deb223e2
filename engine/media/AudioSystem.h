#pragma once
// Back end that makes sources audible; the world has none headless (World::audio() is null).
namespace lineup {

class AudioSource;

/// Told by AudioSource what it does; the source keeps the state of record (IsPlaying in game time),
/// so a back end may lag or drop sounds without changing the game. Calls come from the main thread.
class AudioSystem
{
public:
	virtual ~AudioSystem() = default;
	/// `source` starts its Clip() (never null here) from the beginning, cutting off what it played;
	/// Volume() and Loop() are read from it.
	virtual void Play(const AudioSource& source) = 0;
	/// `source` stops early (Stop, disabled or destroyed). Not called when a one-shot simply ends.
	virtual void Stop(const AudioSource& source) = 0;
	/// Volume() or Loop() of a playing source changed.
	virtual void Changed(const AudioSource& /*source*/) {}
};

} // namespace lineup
