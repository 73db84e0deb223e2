#include "game/presentation/ViewHoldScript.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "game/common/Heading.h"
#include "game/common/TagLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lineup {

void ViewHoldScript::Reflect(Fields& f)
{
	f("offset", offset);
	f("angles", angles);
	f("faceTag", faceTag);
	f("turnTime", turnTime);
	f("minDistance", minDistance);
	f.State("heading", heading);
}

void ViewHoldScript::OnLoaded(LoadErrors& errors)
{
	if (!(turnTime >= 0.0f))
		errors.AddField("turnTime", "must be 0 or more seconds");
	if (!(minDistance >= 0.0f))
		errors.AddField("minDistance", "must be 0 or more");
}

float ViewHoldScript::WantedHeading()
{
	const Transform* parent = transform().Parent();
	if (parent == nullptr || !mFaces)
		return heading;
	const GameObject* target = FindAgainWhileEmpty(facing, scene(), faceTagId);
	if (target == nullptr)
		return heading;
	const Vec3 from = parent->Position();
	const Vec3 to = target->transform().Position();
	const float dx = to.x - from.x;
	const float dz = to.z - from.z;
	if (dx * dx + dz * dz < minDistance * minDistance)
		return heading;
	return HeadingOfOffset(dx, dz, heading);
}

void ViewHoldScript::Start()
{
	faceTagId = Tag(faceTag);
	mFaces = !faceTag.empty();
	heading = WantedHeading();
	Place();
}

void ViewHoldScript::Update()
{
	const float wanted = WantedHeading();
	const float dt = world().time().DeltaTime();
	// The share of the turn closed this frame; the frame time and turnTime are the same from frame to
	// frame, so the last share is kept with what it was worked out from (bit for bit).
	if (!mTurnShareKnown || std::memcmp(&dt, &mTurnShareDt, sizeof dt) != 0 || std::memcmp(&turnTime, &mTurnShareTime, sizeof turnTime) != 0)
	{
		mTurnShare = turnTime > 0.0f ? 1.0f - Exp(-dt / turnTime) : 1.0f;
		mTurnShareDt = dt;
		mTurnShareTime = turnTime;
		mTurnShareKnown = true;
	}
	const float t = mTurnShare;
	// A marker whose heading has settled (a walking person's) turns from the same heading toward the
	// same one by the same share every frame: the last turn's result is kept with its inputs.
	auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
	if (!mTurnKnown || !same(heading, mTurnFrom) || !same(wanted, mTurnWanted) || !same(t, mTurnWith))
	{
		mTurnFrom = heading;
		mTurnWanted = wanted;
		mTurnWith = t;
		mTurnTo = std::fmod(heading + ShortestAngle(heading, wanted) * t + 360.0f, 360.0f);
		mTurnKnown = true;
	}
	heading = mTurnTo;
	Place();
}

void ViewHoldScript::Place()
{
	Transform& self = transform();
	const Transform* parent = self.Parent();
	if (parent == nullptr)
		return;
	// Where nothing it reads has changed since the last placement (the marker's and its parents'
	// poses, the heading, the tuning), the marker would land exactly where it is: a standing
	// person's viewpoint is left alone.
	auto same = [](const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; };
	// The turns depend on the heading and the angles alone: a marker carried by a walking person
	// keeps its heading, so they are worked out again only when either changed (bit for bit).
	const bool turnsKept = mPlaced && same(&heading, &mPlacedHeading, sizeof heading) && same(&angles, &mPlacedAngles, sizeof angles);
	// The parents are looked at once: the marker's and its parent's versions and its parent's pose
	// are read below them.
	const Transform* grand = parent->Parent();
	const uint64_t grandWorld = grand == nullptr ? 0 : grand->WorldVersion();
	const uint64_t parentWorld = grand == nullptr ? parent->WorldVersion() : parent->WorldVersionBelow(grandWorld);
	const uint64_t version = self.WorldVersionBelow(parentWorld);
	const bool offsetKept = same(&offset, &mPlacedOffset, sizeof offset);
	if (turnsKept && version == mPlacedVersion && offsetKept)
		return;
	// A walking person's marker keeps its heading and offset: the turned offset is kept with them.
	if (!turnsKept || !offsetKept)
		mTurnedOffset = EulerToQuat(Vec3(0.0f, heading, 0.0f)) * offset;
	if (!turnsKept)
		mAim = EulerToQuat(angles + Vec3(0.0f, heading, 0.0f));
	const Vec3 parentPosition = grand == nullptr ? parent->Position() : parent->PositionBelow(grandWorld);
	const Quat parentRotation = grand == nullptr ? parent->Rotation() : parent->RotationBelow(grandWorld);
	self.SetPositionAndRotationUnder(parentPosition + mTurnedOffset, mAim, parentRotation);
	mPlaced = true;
	// Read after the write, which changed it (and left the parents as they were).
	mPlacedVersion = self.WorldVersionBelow(parentWorld);
	mPlacedHeading = heading;
	mPlacedOffset = offset;
	mPlacedAngles = angles;
}

} // namespace lineup
