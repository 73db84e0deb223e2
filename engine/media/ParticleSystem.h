#pragma once
// A particle effect: bursts that play for a duration; headless it keeps only its play state.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lineup {

/// Time runs in Update by the scaled frame time, only while the object is active. A system that is
/// not playing rests its Update (Component::RestHooks) until Play.
class ParticleSystem : public Component
{
public:
	/// Plays when the object is created (templates; code-built effects call Play).
	bool playOnAwake = false;
	/// Seconds of one cycle; > 0.
	float duration = 1.0f;
	/// A looping effect starts a new cycle (and burst) at the end of each; a one-shot stops itself.
	bool looping = false;
	Color color{1.0f, 1.0f, 1.0f, 1.0f};
	/// Particles emitted at the start of each cycle; >= 0.
	int burstCount = 10;

	/// (Re)starts from time 0 with a new burst, also when already playing.
	void Play();
	void Stop();
	bool IsPlaying() const { return mPlaying; }
	/// Seconds into the current cycle.
	float CycleTime() const { return mTime; }
	/// Cycles begun since creation; the renderer emits a burst whenever it grows.
	int Cycles() const { return mCycles; }

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void Update() override;

private:
	bool mPlaying = false;
	float mTime = 0.0f;
	int mCycles = 0;
};

} // namespace lineup
