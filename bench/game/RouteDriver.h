#pragma once
// Keeps the hero running along a polyline, turning it at each corner as a launch would: the heading
// of the next leg goes to its moving and base angles and its yaw.
#include "engine/core/Math.h"

#include <vector>

namespace lineup {

class MainScript;

/// A route over the ground: corners in the x-z plane (world units), run through in order and, when
/// `loop`, from the last back to the first.
class RouteDriver
{
public:
	RouteDriver(std::vector<Vec2> corners, bool loop);

	/// Total length of the open route (the closing leg of a loop not counted).
	float Length() const;
	/// The point `distance` along the route and the heading of its leg (degrees, 0 = +z).
	void PointAt(float distance, Vec2& point, float& heading) const;

	/// Sets `hero` running from the point `distance` along the route (moved there, turned to its
	/// leg). Call once, before the frames.
	void Start(MainScript& hero, float distance);
	/// Before each frame: turns the hero onto the next leg once it has run the length of the
	/// current one. Allocates nothing.
	void BeforeFrame();

	/// Heading of the offset (dx, dz), degrees in [0, 360).
	static float HeadingOf(float dx, float dz);

private:
	void Steer(int leg);
	Vec2 Corner(int i) const;
	int LegCount() const;

	std::vector<Vec2> mCorners;
	bool mLoop;
	MainScript* mHero = nullptr;
	bool* mIsHeroMoving = nullptr;
	float* mMovingAngle = nullptr;
	float* mBaseAngle = nullptr;
	int mLeg = 0;
	Vec2 mLegStart{0.0f};
	float mLegLength = 0.0f;
};

} // namespace lineup
