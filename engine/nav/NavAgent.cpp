/*
 * Passes an agent's orders and queries to the NavWorld it is registered with, and falls back on
 * its own fields while it has none. Enabling registers it; disabling or destruction takes it out.
 * Orders given in between are kept in the fields, so they are not lost while the agent is
 * disabled.
 */
#include "engine/nav/NavAgent.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "engine/nav/NavWorld.h"

#include <cmath>

namespace lineup {

NavAgent::~NavAgent()
{
	// OnDisable normally did this; a component freed without its hooks must not stay listed.
	if (mNav != nullptr)
		mNav->Unregister(*this);
}

bool NavAgent::SetDestination(const Vec3& target)
{
	if (mNav != nullptr)
		return mNav->SetDestination(*this, target);
	// Not in a crowd yet (disabled): keep the wish for when it joins.
	mDestination = target;
	mHasDestination = true;
	mArrived = false;
	// No mesh point has been looked up for this target, so one left in mTarget from an earlier
	// destination must not count.
	mTargetOnMesh = false;
	return false;
}

void NavAgent::ResetPath()
{
	if (mNav != nullptr)
	{
		mNav->ResetPath(*this);
		return;
	}
	// mDestination keeps its old value; this flag alone says whether it counts.
	mHasDestination = false;
	mTargetOnMesh = false;
	mArrived = false;
}

void NavAgent::SetStopped(bool stopped)
{
	if (mNav != nullptr)
		mNav->SetStopped(*this, stopped);
	else
		mStopped = stopped;
}

bool NavAgent::Warp(const Vec3& position)
{
	if (mNav != nullptr)
		return mNav->Warp(*this, position);
	// With no crowd to join, only the object moves; any destination stays set.
	transform().SetPosition(position);
	return false;
}

bool NavAgent::IsOnNavMesh() const { return mNav != nullptr && mNav->IsInCrowd(*this); }

Vec3 NavAgent::Velocity() const { return mNav != nullptr ? mNav->Velocity(*this) : Vec3(0.0f); }

float NavAgent::RemainingDistance() const
{
	if (mNav != nullptr)
		return mNav->RemainingDistance(*this);
	if (!mHasDestination)
		return 0.0f;
	// With no path to measure, the straight horizontal distance is used: from (0, 5, 0) to (3, 0,
	// 4) it is 5.
	const Vec3 p = transform().Position();
	return HorizontalLength(p.x - mDestination.x, p.z - mDestination.z);
}

void NavAgent::Reflect(Fields& f)
{
	f("speed", speed);
	f("angularSpeed", angularSpeed);
	f("acceleration", acceleration);
	f("radius", radius);
	f("height", height);
	f("stoppingDistance", stoppingDistance);
	// mTarget and mTargetOnMesh are left out, so the mesh point does not travel with this state.
	f.State("isStopped", mStopped);
	f.State("hasDestination", mHasDestination);
	f.State("destination", mDestination);
	f.State("arrived", mArrived);
}

void NavAgent::OnLoaded(LoadErrors& errors)
{
	if (speed < 0.0f)
		errors.AddField("speed", "speed must be >= 0");
	if (angularSpeed < 0.0f)
		errors.AddField("angularSpeed", "angularSpeed must be >= 0");
	if (acceleration < 0.0f)
		errors.AddField("acceleration", "acceleration must be >= 0");
	if (radius <= 0.0f)
		errors.AddField("radius", "radius must be > 0");
	if (height <= 0.0f)
		errors.AddField("height", "height must be > 0");
	if (stoppingDistance < 0.0f)
		errors.AddField("stoppingDistance", "stoppingDistance must be >= 0");
}

void NavAgent::OnEnable() { world().nav().Register(*this); }

void NavAgent::OnDisable()
{
	if (mNav != nullptr)
		mNav->Unregister(*this);
}

} // namespace lineup
