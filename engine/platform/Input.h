#pragma once
// The primary pointer and the go-on action, sampled once per frame.
#include "engine/core/Math.h"

namespace lineup {

/// Fed by a device (the window) or by a script (the headless runner) before each frame. The edge
/// flags hold for the one frame in which the event arrived.
class Input
{
public:
	/// Clears the edge flags; call at the start of every frame, before feeding that frame's events.
	void BeginFrame()
	{
		mDown = mUp = mGo = false;
	}
	void PointerDown(const Vec2& pixels) { mDown = true; mHeld = true; mPosition = pixels; }
	void PointerMove(const Vec2& pixels) { mPosition = pixels; }
	void PointerUp(const Vec2& pixels) { mUp = true; mHeld = false; mPosition = pixels; }
	/// The player's go-on action (tap on a start, passed or failed screen; "go" in a script).
	void Go() { mGo = true; }

	bool PointerWentDown() const { return mDown; }
	bool PointerHeld() const { return mHeld; }
	bool PointerWentUp() const { return mUp; }
	Vec2 PointerPosition() const { return mPosition; }
	bool GoThisFrame() const { return mGo; }

	/// Size of the screen the pointer's pixels lie on: the window's drawable size, or a nominal
	/// 1080 × 1920 portrait phone screen where there is none (the headless runner, tests).
	Vec2 ScreenSize() const { return mScreenSize; }
	void SetScreenSize(const Vec2& pixels) { mScreenSize = pixels; }

private:
	Vec2 mScreenSize{1080.0f, 1920.0f};
	Vec2 mPosition{0.0f};
	bool mDown = false;
	bool mHeld = false;
	bool mUp = false;
	bool mGo = false;
};

} // namespace lineup
