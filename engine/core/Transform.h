#pragma once
// Local pose relative to the parent; world values are derived on request.
#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <vector>

namespace lineup {

class GameObject;

class Transform
{
public:
	/// Child lists live in the block pool with their objects.
	using ChildList = std::vector<Transform*, PoolAllocator<Transform*>>;
	explicit Transform(GameObject& owner) : mOwner(owner) {}
	Transform(const Transform&) = delete;
	Transform& operator=(const Transform&) = delete;

	GameObject& Owner() const { return mOwner; }

	// Local pose.
	const Vec3& LocalPosition() const { return mLocalPosition; }
	const Quat& LocalRotation() const { return mLocalRotation; }
	const Vec3& LocalScale() const { return mLocalScale; }
	void SetLocalPosition(const Vec3& p)
	{
		const bool keep = StaysKnown(mRotationKnown);
		mLocalPosition = p;
		Touch();
		if (keep)
			Kept(mRotationKnown);
	}
	void SetLocalRotation(const Quat& q)
	{
		const bool keep = StaysKnown(mPositionKnown);
		mLocalRotation = glm::normalize(q);
		Touch();
		if (keep)
			Kept(mPositionKnown);
	}
	/// Sets `q` as it is: for a rotation SetLocalRotation would normalize, normalized once by the
	/// caller (glm::normalize) for many transforms.
	void SetLocalRotationNormalized(const Quat& q)
	{
		const bool keep = StaysKnown(mPositionKnown);
		mLocalRotation = q;
		Touch();
		if (keep)
			Kept(mPositionKnown);
	}
	void SetLocalScale(const Vec3& s) { mLocalScale = s; Touch(); }
	/// SetLocalPosition, SetLocalRotation and SetLocalScale in turn, for a transform with no world
	/// value kept yet (a copy being built): nothing to keep is looked for.
	void SetLocalPoseOfNew(const Vec3& p, const Quat& q, const Vec3& s)
	{
		assert(!mPositionKnown && !mRotationKnown);
		mLocalPosition = p;
		Touch();
		mLocalRotation = glm::normalize(q);
		Touch();
		mLocalScale = s;
		Touch();
	}
	/// Local Euler angles in degrees, each in [0, 360).
	Vec3 LocalEulerAngles() const { return QuatToEuler(mLocalRotation); }
	void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

	// World pose.
	Vec3 Position() const
	{
		Check();
		if (!mPositionKnown)
			KeepPosition();
		return mPosition;
	}
	Quat Rotation() const
	{
		Check();
		if (!mRotationKnown)
			KeepRotation();
		return mRotation;
	}
	/// Position(), Rotation() and WorldVersion() of a transform whose parent's world version was read
	/// as `parentWorld`, nothing above it changed since: the parents are not checked again (a caller
	/// writing and reading many children of one parent checks that parent once per child).
	Vec3 PositionBelow(uint64_t parentWorld) const
	{
		CheckBelow(parentWorld);
		if (!mPositionKnown)
			KeepPosition();
		return mPosition;
	}
	Quat RotationBelow(uint64_t parentWorld) const
	{
		CheckBelow(parentWorld);
		if (!mRotationKnown)
			KeepRotation();
		return mRotation;
	}
	uint64_t WorldVersionBelow(uint64_t parentWorld) const
	{
		CheckBelow(parentWorld);
		return mWorld;
	}
	/// World Euler angles in degrees, each in [0, 360).
	Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
	/// World scale, ignoring any shear a rotated parent would add.
	Vec3 LossyScale() const;
	void SetPosition(const Vec3& world);
	void SetRotation(const Quat& world);
	void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
	void SetPositionAndRotation(const Vec3& world, const Quat& rotation);
	/// SetPositionAndRotation for a transform with a parent whose world rotation the caller read as
	/// `parentRotation`, nothing changed since: the same local pose, without reading it again.
	void SetPositionAndRotationUnder(const Vec3& world, const Quat& rotation, const Quat& parentRotation);

	/// Whether a local rotation is none and a scale 1 (a level's root, most containers).
	static bool UnturnedUnscaled(const Vec3& scale, const Quat& q)
	{
		return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f;
	}
	/// Whether a point less the position of an UnturnedUnscaled transform is taken into its space as
	/// it is, bit for bit, by the general formula (every component finite and not -0; see
	/// InverseTransformPoint).
	static bool ShiftStays(const Vec3& shifted)
	{
		auto ok = [](float f) {
			const uint32_t bits = std::bit_cast<uint32_t>(f);
			return bits != 0x80000000u && (bits & 0x7f800000u) != 0x7f800000u;
		};
		return ok(shifted.x) && ok(shifted.y) && ok(shifted.z);
	}

	Mat4 LocalToWorld() const;
	Vec3 TransformPoint(const Vec3& local) const;
	Vec3 InverseTransformPoint(const Vec3& world) const;
	Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
	Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
	Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
	Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

	// Hierarchy.
	Transform* Parent() const { return mParent; }
	const ChildList& Children() const { return mChildren; }
	/// Re-parents; with worldPositionStays the world pose is kept, else the local pose is.
	/// A null parent makes the object a root.
	void SetParent(Transform* parent, bool worldPositionStays = true);
	bool IsChildOf(const Transform& ancestor) const;
	/// Makes room for `count` children (building a tree of known shape).
	void ReserveChildren(size_t count) { mChildren.reserve(count); }

	/// Increases whenever this transform's local pose or its place in the hierarchy changes. The physics
	/// layer compares it (and its ancestors') to tell which colliders moved.
	uint32_t Version() const { return mVersion; }
	/// Changes whenever the world pose may have changed: after a change of this transform's or an
	/// ancestor's local pose or place in the hierarchy, it reads another value than before the change
	/// (never 0). Only compare it with an earlier value of the same transform.
	uint64_t WorldVersion() const
	{
		Check();
		return mWorld;
	}

private:
	// The world pose is kept once worked out (every pass asks for the same objects' poses several
	// times a frame: the physics sync, the crowd, the scripts), with a world version kept beside it.
	// A transform notes its own version and its parent's world version when it worked its world
	// version out; while both read the same, nothing its world pose depends on changed (a new parent
	// comes with a change of its own version). A change writes nothing but the transform changed: a
	// moving person's children are not read when it moves. The kept values are those the walk up the
	// parents gives, bit for bit: they are that walk's result, kept until one of its inputs changes.
	void Touch() { ++mVersion; }
	// A transform's own rotation is no input of its world position, nor its own position of its world
	// rotation (the walks up the parents start from the local value alone): a world position known
	// before a turn stays known after it, and a world rotation known before a move. A walking person
	// is moved, read, turned and read again every frame, in turn by the crowd and the scripts.
	/// Whether `known` (mPositionKnown or mRotationKnown) held for the transform's own pose when last
	/// checked, which nothing of its own changed since.
	bool StaysKnown(bool known) const { return known && mSeenVersion == mVersion; }
	/// After a Touch for a change that leaves the value `known` flags as it was, which StaysKnown
	/// found holding: takes the change in as the next Check would, against the parent's world
	/// version seen at the last one, and keeps the value. Were the parents changed since, the next
	/// Check still sees their new version and drops it.
	void Kept(bool& known)
	{
		Moved(mSeenParentWorld);
		known = true;
	}
	/// Brings mWorld up to date (the parents first), dropping the kept values when it moves.
	void Check() const
	{
		const uint32_t parentWorld = mParent == nullptr ? 0u : mParent->CheckedWorld();
		if (mVersion != mSeenVersion || parentWorld != mSeenParentWorld)
			Moved(parentWorld);
	}
	/// Check() for a parent's world version the caller read (see PositionBelow).
	void CheckBelow(uint64_t parentWorld) const
	{
		assert(mParent != nullptr && parentWorld == mParent->CheckedWorld());
		const uint32_t seen = static_cast<uint32_t>(parentWorld);
		if (mVersion != mSeenVersion || seen != mSeenParentWorld)
			Moved(seen);
	}
	uint32_t CheckedWorld() const
	{
		Check();
		return mWorld;
	}
	void Moved(uint32_t parentWorld) const;
	void KeepPosition() const;
	void KeepRotation() const;
	void Detach();

	GameObject& mOwner;
	Vec3 mLocalPosition{0.0f};
	Quat mLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
	Vec3 mLocalScale{1.0f};
	Transform* mParent = nullptr;
	uint32_t mVersion = 1;
	// Beside each other (an object's second cache line): what a Position() of an unmoved transform reads.
	mutable bool mPositionKnown = false; ///< mPosition holds the world position for mWorld
	mutable bool mRotationKnown = false; ///< mRotation holds the world rotation for mWorld
	mutable Vec3 mPosition{0.0f};
	mutable uint32_t mWorld = 0;           ///< 0 until first worked out
	mutable uint32_t mSeenVersion = 0;     ///< mVersion when mWorld was worked out (0: never)
	mutable uint32_t mSeenParentWorld = 0; ///< the parent's world version then (0: no parent)
	mutable Quat mRotation{1.0f, 0.0f, 0.0f, 0.0f};
	ChildList mChildren;
};

} // namespace lineup
