#include "engine/core/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace lineup {

namespace {

/// Whether the inverse of an unturned, unscaled transform leaves `p` as it is, bit for bit: the inverse
/// rotation (the conjugate over a squared length of exactly 1) has a vector part of zeros, so glm's
/// rotation adds `((uv * w) + uuv) * 2`, a zero, to each component, which leaves a finite non-zero
/// component as it is and turns +0 into +0 whatever its sign; the divisions are by 1. A -0 (which the
/// added zero may turn into +0), an infinity or a NaN (the products with the zeros make NaNs) take the
/// general formula. Only the inverse is worth the test: it saves seven divisions, the forward
/// formula's products are cheaper than the test.
inline bool ShiftOnly(const Vec3& scale, const Quat& q, const Vec3& p)
{
	return Transform::UnturnedUnscaled(scale, q) && Transform::ShiftStays(p);
}

} // namespace

void Transform::KeepPosition() const
{
	Vec3 p = mLocalPosition;
	for (const Transform* t = mParent; t != nullptr; t = t->mParent)
		p = t->mLocalPosition + t->mLocalRotation * (t->mLocalScale * p);
	mPosition = p;
	mPositionKnown = true;
}

void Transform::KeepRotation() const
{
	Quat q = mLocalRotation;
	for (const Transform* t = mParent; t != nullptr; t = t->mParent)
		q = t->mLocalRotation * q;
	mRotation = q;
	mRotationKnown = true;
}

void Transform::Moved(uint32_t parentWorld) const
{
	if (++mWorld == 0)
		mWorld = 1;
	mSeenVersion = mVersion;
	mSeenParentWorld = parentWorld;
	mPositionKnown = false;
	mRotationKnown = false;
}

Vec3 Transform::LossyScale() const
{
	Vec3 s = mLocalScale;
	for (const Transform* t = mParent; t != nullptr; t = t->mParent)
		s *= t->mLocalScale;
	return s;
}

void Transform::SetPosition(const Vec3& world)
{
	if (mParent == nullptr)
		SetLocalPosition(world);
	else
		SetLocalPosition(mParent->InverseTransformPoint(world));
}

void Transform::SetRotation(const Quat& world)
{
	if (mParent == nullptr)
		SetLocalRotation(world);
	else
		SetLocalRotation(glm::inverse(mParent->Rotation()) * world);
}

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& rotation)
{
	SetPosition(world);
	SetRotation(rotation);
}

void Transform::SetPositionAndRotationUnder(const Vec3& world, const Quat& rotation, const Quat& parentRotation)
{
	assert(mParent != nullptr && std::memcmp(&parentRotation, &mParent->mRotation, sizeof parentRotation) == 0 && mParent->mRotationKnown);
	// SetPosition and SetRotation below a parent.
	SetLocalPosition(mParent->InverseTransformPoint(world));
	SetLocalRotation(glm::inverse(parentRotation) * rotation);
}

Mat4 Transform::LocalToWorld() const
{
	Mat4 m = glm::translate(Mat4(1.0f), mLocalPosition) * glm::mat4_cast(mLocalRotation) * glm::scale(Mat4(1.0f), mLocalScale);
	return mParent == nullptr ? m : mParent->LocalToWorld() * m;
}

Vec3 Transform::TransformPoint(const Vec3& local) const
{
	Vec3 p = local;
	for (const Transform* t = this; t != nullptr; t = t->mParent)
		p = t->mLocalPosition + t->mLocalRotation * (t->mLocalScale * p);
	return p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const
{
	const Vec3 inParent = mParent == nullptr ? world : mParent->InverseTransformPoint(world);
	const Vec3 shifted = inParent - mLocalPosition;
	// Unturned and unscaled (a level's root): the shift alone (see ShiftOnly).
	if (ShiftOnly(mLocalScale, mLocalRotation, shifted))
		return shifted;
	const Vec3 d = glm::inverse(mLocalRotation) * shifted;
	auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
	return Vec3(safeDiv(d.x, mLocalScale.x), safeDiv(d.y, mLocalScale.y), safeDiv(d.z, mLocalScale.z));
}

void Transform::Detach()
{
	if (mParent == nullptr)
		return;
	// From the end: a tree being freed detaches its children last first, so this stays O(1) there.
	auto& siblings = mParent->mChildren;
	auto it = std::find(siblings.rbegin(), siblings.rend(), this);
	if (it != siblings.rend())
		siblings.erase(std::next(it).base());
	mParent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
	if (parent == mParent || parent == this || (parent != nullptr && parent->IsChildOf(*this)))
		return;
	if (!worldPositionStays)
	{
		Detach();
		mParent = parent;
		if (parent != nullptr)
			parent->mChildren.push_back(this);
		Touch();
		return;
	}
	const Vec3 worldPos = Position();
	const Quat worldRot = Rotation();
	const Vec3 worldScale = LossyScale();
	Detach();
	mParent = parent;
	if (parent != nullptr)
		parent->mChildren.push_back(this);
	{
		SetPosition(worldPos);
		SetRotation(worldRot);
		const Vec3 ps = parent == nullptr ? Vec3(1.0f) : parent->LossyScale();
		auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
		mLocalScale = Vec3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z));
	}
	Touch();
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
	for (const Transform* t = this; t != nullptr; t = t->mParent)
		if (t == &ancestor)
			return true;
	return false;
}


} // namespace lineup
