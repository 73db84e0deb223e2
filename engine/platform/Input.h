#pragma once
// The primary pointer and the go-on action, sampled once per frame.
#include "engine/core/Math.h"

#include <algorithm>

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
	/// Positions are kept within ±kMaxPointerPixels on each axis; a coordinate that is not a number
	/// keeps the last position's.
	void PointerDown(const Vec2& pixels) { mDown = true; mHeld = true; mPosition = Bounded(pixels); }
	void PointerMove(const Vec2& pixels) { mPosition = Bounded(pixels); }
	void PointerUp(const Vec2& pixels) { mUp = true; mHeld = false; mPosition = Bounded(pixels); }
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

	/// Far beyond any screen (a drag may leave the window), and small enough that differences of
	/// positions, and the turns made of them, stay far inside a float.
	static constexpr float kMaxPointerPixels = 100000.0f;

private:
	Vec2 Bounded(const Vec2& pixels) const
	{
		auto axis = [](float v, float last) { return v == v ? std::clamp(v, -kMaxPointerPixels, kMaxPointerPixels) : last; };
		return Vec2(axis(pixels.x, mPosition.x), axis(pixels.y, mPosition.y));
	}

	Vec2 mScreenSize{1080.0f, 1920.0f};
	Vec2 mPosition{0.0f};
	bool mDown = false;
	bool mHeld = false;
	bool mUp = false;
	bool mGo = false;
};

} // namespace lineup
