// Ray casts, line casts and box sweeps of PhysicsWorld.
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace lineup {

namespace {

// Longest query Bullet is asked for; farther ends lose float precision.
constexpr float kMaxQueryDistance = 1e5f;
// A start overlap deeper than this (or any touch) is an overlap, not a hit of the sweep.
constexpr float kTouchDistance = 1e-4f;
// How much of the push-out direction must point along the sweep for an overlap to lie ahead.
constexpr float kAheadCosine = 0.01f;

// An object's layer is its user index 2, written when the object is built or its body configured.
// Bullet starts that index at -1, so an object without a layer matches no mask; the range check
// also keeps the shift defined. With mask 0b101, layer 2 passes and layer 1 does not.
bool InMask(const btBroadphaseProxy* proxy, uint32_t mask)
{
	const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
	const int layer = o->getUserIndex2();
	return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// Overriding needsCollision puts the caller's mask in place of Bullet's group and mask test, so
// the project's layer matrix has no say in a ray cast.
struct ClosestRay : btCollisionWorld::RayResultCallback
{
	uint32_t mask;
	// Stays -1 when the shape hit is not a compound, as for a body whose single centred collider
	// is its shape; ProxyOf then takes the first child.
	int childIndex = -1;
	btVector3 normal{0, 1, 0};

	explicit ClosestRay(uint32_t m) : mask(m) {}

	bool needsCollision(btBroadphaseProxy* proxy) const override { return InMask(proxy, mask); }

	btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
	{
		if (r.m_hitFraction > m_closestHitFraction)
			return m_closestHitFraction;
		m_closestHitFraction = r.m_hitFraction;
		m_collisionObject = r.m_collisionObject;
		// Set for compound shapes: the child that was hit.
		childIndex = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
		// Bullet may hand over the normal in the object's own space; the object's rotation then
		// turns it into world space.
		normal = normalInWorldSpace ? r.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
		return r.m_hitFraction;
	}
};

// One record for each object and child touched at the start, holding its deepest contact.
struct StartOverlap
{
	const btCollisionObject* object;
	int childIndex;
	float distance; ///< deepest point, negative inside
	btVector3 into; ///< direction that pushes the box into the object
	btVector3 point;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback
{
	uint32_t mask;
	const btCollisionObject* probe;
	std::vector<StartOverlap> overlaps;

	OverlapCollector(uint32_t m, const btCollisionObject* p) : mask(m), probe(p) {}

	bool needsCollision(btBroadphaseProxy* proxy) const override { return InMask(proxy, mask); }

	btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0, const btCollisionObjectWrapper* w1, int, int index1) override
	{
		const float d = cp.getDistance();
		// Distances are negative inside. A gap of 0.00005 still counts as touching, one of 0.001
		// does not.
		if (d >= kTouchDistance)
			return 0;
		// The probe can come as either side of the contact, so child index, normal and point are
		// chosen by where it stands.
		const bool probeIsA = w0->getCollisionObject() == probe;
		const btCollisionObject* other = probeIsA ? w1->getCollisionObject() : w0->getCollisionObject();
		const int index = probeIsA ? index1 : index0;
		// The normal on B points from B towards A.
		const btVector3 into = probeIsA ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
		const btVector3 point = probeIsA ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
		// A pair can report several points. After -0.01, a point at -0.03 replaces the record and
		// one at -0.005 is dropped.
		for (StartOverlap& o : overlaps)
			if (o.object == other && o.childIndex == index)
			{
				if (d < o.distance)
					o = {other, index, d, into, point};
				return 0;
			}
		overlaps.push_back({other, index, d, into, point});
		return 0;
	}
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback
{
	uint32_t mask;
	// Held by reference: the list must outlive the sweep.
	const std::vector<const btCollisionObject*>& excluded;
	const btCollisionObject* object = nullptr;
	int childIndex = -1;
	btVector3 point{0, 0, 0};

	ClosestSweep(uint32_t m, const std::vector<const btCollisionObject*>& ex) : mask(m), excluded(ex) {}

	bool needsCollision(btBroadphaseProxy* proxy) const override
	{
		// Exclusion goes by collision object, so one overlapping child takes its body's whole
		// compound out of the sweep.
		return InMask(proxy, mask) && std::find(excluded.begin(), excluded.end(), proxy->m_clientObject) == excluded.end();
	}

	btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override
	{
		if (r.m_hitFraction > m_closestHitFraction)
			return m_closestHitFraction;
		m_closestHitFraction = r.m_hitFraction;
		object = r.m_hitCollisionObject;
		childIndex = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
		point = r.m_hitPointLocal; // world space for sweeps
		return r.m_hitFraction;
	}
};

GameObject* BodyObjectOrOwn(Collider& c)
{
	GameObject* body = c.AttachedBodyObject();
	return body != nullptr ? body : &c.gameObject();
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask) const
{
	// Colliders still queued have no Bullet object, and the ray would miss them. This adds them
	// but pushes no moved transforms: those count from the next SyncTransforms or Step.
	mImpl->FlushPendingAdds();
	const float length = glm::length(direction);
	// Written as negated comparisons so that NaN is refused too.
	if (!(length > 0.0f) || !(maxDistance > 0.0f))
		return std::nullopt;
	maxDistance = std::min(maxDistance, kMaxQueryDistance);
	const Vec3 dir = direction / length;
	const btVector3 from = ToBt(origin);
	const btVector3 to = ToBt(origin + dir * maxDistance);
	ClosestRay cb(mask.bits);
	mImpl->dynamics.rayTest(from, to, cb);
	if (!cb.hasHit())
		return std::nullopt;
	Collider* c = Impl::ColliderOf(cb.m_collisionObject, cb.childIndex);
	if (c == nullptr)
		return std::nullopt;
	// The fraction is of the clamped length: 0.25 of a ray cut to 100000 is 25000.
	const float distance = cb.m_closestHitFraction * maxDistance;
	const btVector3 n = cb.normal.fuzzyZero() ? btVector3(0, 1, 0) : cb.normal.normalized();
	return RaycastHit{distance, origin + dir * distance, ToVec3(n), c};
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, LayerMask mask) const
{
	mImpl->FlushPendingAdds();
	// A line without length has no direction to test and hits nothing.
	if (from == to)
		return false;
	ClosestRay cb(mask.bits);
	mImpl->dynamics.rayTest(ToBt(from), ToBt(to), cb);
	return cb.hasHit();
}

std::optional<BoxCastHit> PhysicsWorld::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction, const Quat& rotation, float maxDistance, LayerMask mask) const
{
	mImpl->FlushPendingAdds();
	const float length = glm::length(direction);
	// Zero distance is allowed here, unlike in Raycast: the call then only tests the start
	// overlaps.
	if (!(length > 0.0f) || !(maxDistance >= 0.0f))
		return std::nullopt;
	maxDistance = std::min(maxDistance, kMaxQueryDistance);
	const Vec3 dir = direction / length;
	btBoxShape box(ToBt(glm::abs(halfExtents)));
	// With the default margin a turned box overshoots by it.
	box.setMargin(0.0f);
	const btQuaternion turn = ToBt(glm::normalize(rotation));
	const btTransform start(turn, ToBt(center));

	// Overlaps at the start: those ahead are hits at distance 0; the others cannot stop the sweep.
	btCollisionObject probe;
	probe.setCollisionShape(&box);
	probe.setWorldTransform(start);
	OverlapCollector overlaps(mask.bits, &probe);
	mImpl->dynamics.contactTest(&probe, overlaps);
	const btVector3 along = ToBt(dir);
	const StartOverlap* ahead = nullptr;
	std::vector<const btCollisionObject*> excluded;
	for (const StartOverlap& o : overlaps.overlaps)
	{
		excluded.push_back(o.object);
		// A box resting on a floor and swept sideways has `into` pointing down, dot 0: the floor
		// is excluded but is no hit. A wall touched head-on gives 1 and is one.
		if (o.into.dot(along) <= kAheadCosine)
			continue;
		// Among overlaps ahead the deepest wins.
		if (ahead == nullptr || o.distance < ahead->distance)
			ahead = &o;
	}
	if (ahead != nullptr)
		if (Collider* c = Impl::ColliderOf(ahead->object, ahead->childIndex))
			return BoxCastHit{0.0f, ToVec3(ahead->point), c, BodyObjectOrOwn(*c)};
	if (maxDistance <= 0.0f)
		return std::nullopt;

	// Both ends share one rotation, so the box slides without turning.
	const btTransform end(turn, ToBt(center + dir * maxDistance));
	ClosestSweep sweep(mask.bits, excluded);
	mImpl->dynamics.convexSweepTest(&box, start, end, sweep, 0.0f);
	if (!sweep.hasHit() || sweep.object == nullptr)
		return std::nullopt;
	Collider* c = Impl::ColliderOf(sweep.object, sweep.childIndex);
	if (c == nullptr)
		return std::nullopt;
	return BoxCastHit{sweep.m_closestHitFraction * maxDistance, ToVec3(sweep.point), c, BodyObjectOrOwn(*c)};
}

} // namespace lineup
