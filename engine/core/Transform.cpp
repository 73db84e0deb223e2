#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace lineup {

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

void Transform::Refresh() const
{
	if (mParent != nullptr)
	{
		if (mParent->mStale)
			mParent->Refresh();
		// A child is fresh again, so not all of them are stale.
		mParent->mChildrenStale = false;
	}
	++mWorld;
	if (mWorld == 0)
		mWorld = 1;
	mPositionKnown = false;
	mRotationKnown = false;
	mStale = false;
}

void Transform::MarkChildrenStale()
{
	for (Transform* c : mChildren)
		if (!c->mStale)
		{
			c->mStale = true;
			c->MarkDescendantsStale();
		}
	mChildrenStale = true;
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
	const Vec3 d = glm::inverse(mLocalRotation) * (inParent - mLocalPosition);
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
		MarkStale();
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
	MarkStale();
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
