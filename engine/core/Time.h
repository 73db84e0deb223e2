#pragma once
// Game time of one world.
#include <cstdint>

namespace lineup {

class World;

class Time
{
public:
	explicit Time(World& world) : mWorld(world) {}

	/// The step duration: the fixed step inside FixedUpdate and contacts, the scaled frame time elsewhere.
	float DeltaTime() const { return mInFixedStep ? mFixedDeltaTime : mDeltaTime; }
	float FixedDeltaTime() const { return mFixedDeltaTime; }
	void SetFixedDeltaTime(float seconds) { mFixedDeltaTime = seconds; }
	/// Scaled frame time of the current frame.
	float FrameDeltaTime() const { return mDeltaTime; }
	float UnscaledDeltaTime() const { return mUnscaledDeltaTime; }
	float TimeScale() const { return mTimeScale; }
	/// Sets the global time scale (clamped to >= 0); traced when it changes.
	void SetTimeScale(float scale);
	/// Scaled seconds since the world began.
	double GameTime() const { return mGameTime; }
	double RealTime() const { return mRealTime; }
	/// Frames completed so far; the frame being run has this number.
	int64_t FrameCount() const { return mFrameCount; }
	int TargetFrameRate() const { return mTargetFrameRate; }
	void SetTargetFrameRate(int fps) { mTargetFrameRate = fps; }
	bool InFixedStep() const { return mInFixedStep; }

private:
	friend class World;
	World& mWorld;
	float mFixedDeltaTime = 0.02f;
	float mDeltaTime = 0.0f;
	float mUnscaledDeltaTime = 0.0f;
	float mTimeScale = 1.0f;
	double mGameTime = 0.0;
	double mRealTime = 0.0;
	int64_t mFrameCount = 0;
	int mTargetFrameRate = -1;
	bool mInFixedStep = false;
};

} // namespace lineup
