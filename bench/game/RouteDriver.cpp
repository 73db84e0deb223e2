/*
 * Keeps the hero on a polyline by writing its running state through named fields. Start looks the
 * fields up once and keeps raw pointers into the hero, places it on the route and steers it along
 * its leg; BeforeFrame then compares the distance run with the leg's length and steers onto the
 * next. Start must therefore come before BeforeFrame, and the hero must stay alive as long as the
 * driver is used.
 */
#include "bench/game/RouteDriver.h"

#include "engine/content/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "game/hero/MainScript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lineup {

namespace {

template <class T>
T* FieldOf(Component& component, const char* name)
{
	const Fields fields = FieldsOf(component);
	const FieldInfo* info = fields.Find(name);
	// The cast below checks nothing itself, so this comparison is what ties the named field to T.
	if (info == nullptr || info->kind != FieldKindOf<T>::value)
	{
		std::fprintf(stderr, "the hero has no field %s of the expected kind\n", name);
		std::exit(2);
	}
	return static_cast<T*>(info->ptr);
}

} // namespace

RouteDriver::RouteDriver(std::vector<Vec2> corners, bool loop) : mCorners(std::move(corners)), mLoop(loop) {}

float RouteDriver::HeadingOf(float dx, float dz)
{
	// With dx as the first argument, 0 points along +z and 90 along +x; (-1, 0) gives -90, which
	// becomes 270.
	float h = std::atan2(dx, dz) * kRadToDeg;
	if (h < 0.0f)
		h += 360.0f;
	return h;
}

int RouteDriver::LegCount() const
{
	const int n = static_cast<int>(mCorners.size());
	return mLoop ? n : n - 1;
}

Vec2 RouteDriver::Corner(int i) const
{
	// Wrapping closes a loop: with four corners, leg 3 ends at Corner(4), which is corner 0.
	return mCorners[static_cast<size_t>(i % static_cast<int>(mCorners.size()))];
}

float RouteDriver::Length() const
{
	float length = 0.0f;
	for (size_t i = 1; i < mCorners.size(); ++i)
		length += glm::distance(mCorners[i - 1], mCorners[i]);
	return length;
}

void RouteDriver::PointAt(float distance, Vec2& point, float& heading) const
{
	float left = distance;
	const int legs = LegCount();
	for (int leg = 0;; ++leg)
	{
		const Vec2 a = Corner(leg % legs);
		const Vec2 b = Corner(leg % legs + 1);
		const float length = glm::distance(a, b);
		heading = HeadingOf(b.x - a.x, b.y - a.y);
		// The last leg of an open route takes all the distance left, so a point beyond the end is
		// extrapolated: 12 units into a 10-unit leg gives a factor of 1.2. A loop goes round again
		// instead.
		if (left <= length || (!mLoop && leg + 1 == legs))
		{
			point = a + (b - a) * (length > 0.0f ? left / length : 0.0f);
			return;
		}
		left -= length;
	}
}

void RouteDriver::Start(MainScript& hero, float distance)
{
	mHero = &hero;
	mIsHeroMoving = FieldOf<bool>(hero, "isHeroMoving");
	mMovingAngle = FieldOf<float>(hero, "movingAngle");
	mBaseAngle = FieldOf<float>(hero, "baseAngle");

	Vec2 point;
	float heading;
	PointAt(distance, point, heading);
	float left = distance;
	mLeg = 0;
	for (;; ++mLeg)
	{
		const float length = glm::distance(Corner(mLeg % LegCount()), Corner(mLeg % LegCount() + 1));
		if (left <= length || mLeg + 1 == LegCount())
			break;
		left -= length;
	}
	Transform& t = hero.transform();
	const Vec3 at(point.x, t.Position().y, point.y);
	t.SetPosition(at);
	if (Rigidbody* body = hero.gameObject().GetComponent<Rigidbody>())
		body->MovePosition(at);
	// Steer measures the leg from its corner, so it has to run before the lines below replace
	// that: 30 units into a 140-unit leg leaves 110.
	Steer(mLeg);
	// The leg counts from where the hero stands now.
	mLegStart = point;
	mLegLength = glm::distance(point, Corner(mLeg % LegCount() + 1));
}

void RouteDriver::Steer(int leg)
{
	const Vec2 a = Corner(leg % LegCount());
	const Vec2 b = Corner(leg % LegCount() + 1);
	const float heading = HeadingOf(b.x - a.x, b.y - a.y);
	*mIsHeroMoving = true;
	*mMovingAngle = heading;
	*mBaseAngle = heading;
	mHero->transform().SetLocalEulerAngles(Vec3(0.0f, heading, 0.0f));
	mLegStart = a;
	mLegLength = glm::distance(a, b);
}

void RouteDriver::BeforeFrame()
{
	const Vec3 p = mHero->transform().Position();
	// Measuring from the leg's start, not towards the corner, still triggers the turn when a frame
	// carries the hero past the corner.
	if (glm::distance(Vec2(p.x, p.z), mLegStart) < mLegLength)
		return;
	// On the last leg of an open route the hero simply runs straight on.
	if (!mLoop && mLeg + 1 >= LegCount())
		return;
	++mLeg;
	Steer(mLeg);
}

} // namespace lineup
