#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxOverlap.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PoseWalk.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

namespace lineup {

namespace {

// Smallest half extent or radius a shape is built with: Bullet misbehaves on degenerate shapes.
constexpr float kMinExtent = 1e-4f;


/// Whether two rotations hold the same floats, zero signs and NaNs included (what a conversion of
/// either gives is then the same).
bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

template <class List, class T>
void EraseValue(List& list, T* value)
{
	auto it = std::find(list.begin(), list.end(), value);
	if (it != list.end())
		list.erase(it);
}

/// The world rotation and position of `t` in one walk up its parents: each the same operations in
/// the same order as Transform::Rotation and Transform::Position, so the same floats.
void WorldPose(const Transform& t, Quat& rotation, Vec3& position)
{
	pose::Lanes q = pose::Load(t.LocalRotation());
	pose::Lanes p = pose::LoadFollowed(t.LocalPosition());
	pose::WalkUp(t.Parent(), p, q);
	rotation = pose::ToQuat(q);
	position = pose::ToVec3(p);
}

btTransform PoseOf(const Transform& t)
{
	Quat q;
	Vec3 p;
	WorldPose(t, q, p);
	return btTransform(ToBt(q), ToBt(p));
}

/// Puts the blocks in the order of their addresses, through `scratch`. Blocks cut one after another
/// from a chunk come in order already, one block's size apart, so a large batch is mostly a few
/// such long runs (one per chunk or part of one), which lie apart, and a few blocks freed before:
/// the runs are put in order whole, the others sorted, and the two merged.
void SortBlocks(std::vector<void*>& blocks, std::vector<void*>& scratch)
{
	constexpr size_t kLongRun = 64;
	const std::less<> before;
	auto address = [&blocks](size_t i) { return reinterpret_cast<uintptr_t>(blocks[i]); };
	struct Run
	{
		size_t begin;
		size_t end;
	};
	std::array<Run, 64> runs; ///< the long runs, in the order they lie in the list
	size_t count = 0;
	size_t inRuns = 0;
	for (size_t i = 0; i < blocks.size();)
	{
		// A run: blocks each the same step above the one before, as a chunk is cut.
		size_t j = i + 1;
		if (j < blocks.size() && before(blocks[i], blocks[j]))
		{
			const uintptr_t step = address(j) - address(i);
			while (j < blocks.size() && before(blocks[j - 1], blocks[j]) && address(j) - address(j - 1) == step)
				++j;
		}
		if (j - i >= kLongRun)
		{
			if (count == runs.size())
			{
				std::sort(blocks.begin(), blocks.end(), before);
				return;
			}
			runs[count++] = {i, j};
			inRuns += j - i;
		}
		i = j;
	}
	if (count == 1 && inRuns == blocks.size())
		return;
	auto at = [](std::vector<void*>& list, size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
	// The blocks outside the long runs, sorted, after the runs in order.
	scratch.resize(blocks.size());
	auto rest = at(scratch, inRuns);
	size_t from = 0;
	for (size_t k = 0; k < count; ++k)
	{
		rest = std::copy(at(blocks, from), at(blocks, runs[k].begin), rest);
		from = runs[k].end;
	}
	std::copy(at(blocks, from), blocks.end(), rest);
	std::sort(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(count), [&](const Run& a, const Run& b) { return before(blocks[a.begin], blocks[b.begin]); });
	auto next = scratch.begin();
	for (size_t k = 0; k < count; ++k)
	{
		if (k > 0 && !before(blocks[runs[k - 1].end - 1], blocks[runs[k].begin]))
		{
			std::sort(blocks.begin(), blocks.end(), before);
			return;
		}
		next = std::copy(at(blocks, runs[k].begin), at(blocks, runs[k].end), next);
	}
	std::sort(next, scratch.end(), before);
	std::merge(scratch.begin(), next, next, scratch.end(), blocks.begin(), before);
	assert(std::is_sorted(blocks.begin(), blocks.end(), before));
}

/// The entry of a pair's side: kept beside the broadphase proxy for standalone colliders, else read
/// through the proxy's object.
const PhysicsEntry* EntryOf(const btBroadphaseProxy* proxy)
{
	if (const void* entry = static_cast<const LayerProxy*>(proxy)->userData)
		return static_cast<const PhysicsEntry*>(entry);
	return static_cast<const PhysicsEntry*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

/// What a pair of standalone boxes keeps in the word Bullet's pair leaves to its user (zero when the
/// pair is made, copied when the cache moves the pair): the trigger pass that last tested it,
/// whether the boxes overlapped then, and where its key stood in the last pass's sorted list of
/// overlapping pairs (a guess the merge checks before it trusts it).
struct PairMemo
{
	static constexpr int kPlaceBits = 25;
	static constexpr uint64_t kPlaceMask = (uint64_t(1) << kPlaceBits) - 1;
	static_assert(sizeof(uintptr_t) >= sizeof(uint64_t), "the memo is kept in a pointer's room");

	uint64_t word;

	/// Passes past 2^38 wrap here: the pair then reads as tested earlier and is tested again.
	uint64_t TestedAt() const { return word >> (kPlaceBits + 1); }
	bool Overlap() const { return (word & 1) != 0; }
	size_t Place() const { return static_cast<size_t>((word >> 1) & kPlaceMask); }

	static PairMemo Of(const btBroadphasePair& pair) { return {reinterpret_cast<uintptr_t>(pair.m_internalInfo1)}; }
	static void Set(btBroadphasePair& pair, uint64_t testedAt, bool overlap, size_t place)
	{
		const uint64_t word = testedAt << (kPlaceBits + 1) | std::min<uint64_t>(place, kPlaceMask) << 1 | (overlap ? 1 : 0);
		pair.m_internalInfo1 = reinterpret_cast<void*>(static_cast<uintptr_t>(word));
	}
};

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
	if (static_cast<TriggerAwareDispatcher&>(dispatcher).skipTriggers)
	{
		// A pair the trigger pass keeps a memo on holds a trigger, for as long as it lasts (a collider
		// made solid or a trigger gets a new object, and new pairs): no need to read its objects.
		if (PairMemo::Of(pair).word != 0)
			return;
		const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
		const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
		if ((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
			return;
	}
	btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

/// The pair was tested at a pass after both its objects were last posed: its overlap stands.
bool SettledEarlier(const btBroadphasePair& pair, const PhysicsEntry& e0, const PhysicsEntry& e1)
{
	const uint64_t testedAt = PairMemo::Of(pair).TestedAt();
	return testedAt != 0 && e0.posedAt <= testedAt && e1.posedAt <= testedAt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shapes and poses

btTransform ColliderWorldPose(const Collider& c) { return ColliderWorldPose(c, c.transform()); }

ColliderPose ColliderWorldRotationAndPosition(const Collider& c, const Transform& t, Vec3* origin)
{
	// Transform::Rotation and Transform::TransformPoint(c.center) in one walk up the parents, each
	// with the same operations in the same order (and Transform::Position beside them).
	pose::Lanes q = pose::Load(t.LocalRotation());
	const pose::Lanes position = pose::LoadFollowed(t.LocalPosition());
	pose::Lanes p = pose::Place(position, q, pose::LoadFollowed(t.LocalScale()), pose::Load(c.center));
	if (origin == nullptr)
		pose::WalkUp(t.Parent(), p, q);
	else
	{
		pose::Lanes o = position;
		pose::WalkUp(t.Parent(), p, o, q);
		*origin = pose::ToVec3(o);
	}
	return {pose::ToQuat(q), pose::ToVec3(p)};
}

btTransform ColliderWorldPose(const Collider& c, const Transform& t)
{
	const ColliderPose pose = ColliderWorldRotationAndPosition(c, t);
	return btTransform(ToBt(pose.rotation), ToBt(pose.position));
}

Vec3 BoxHalfExtents(const ColliderShape& shape, const Vec3& scale) { return glm::max(glm::abs(shape.size) * glm::abs(scale) * 0.5f, Vec3(kMinExtent)); }

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, const Vec3& scale)
{
	const Vec3 s = glm::abs(scale);
	switch (shape.kind)
	{
	case ColliderShape::Kind::Box:
	{
		const Vec3 half = BoxHalfExtents(shape, scale);
		auto box = std::make_unique<btBoxShape>(ToBt(half));
		// Bullet keeps the margin inside the box; a thin box needs a thinner one.
		box->setMargin(std::min(box->getMargin(), 0.25f * std::min({half.x, half.y, half.z})));
		return box;
	}
	case ColliderShape::Kind::Sphere:
		return std::make_unique<btSphereShape>(std::max(std::abs(shape.radius) * std::max({s.x, s.y, s.z}), kMinExtent));
	case ColliderShape::Kind::Capsule:
	{
		const int axis = std::clamp(shape.direction, 0, 2);
		const float along = s[axis];
		const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
		const float radius = std::max(std::abs(shape.radius) * across, kMinExtent);
		const float cylinder = std::max(std::abs(shape.height) * along - 2.0f * radius, 0.0f);
		if (axis == 0)
			return std::make_unique<btCapsuleShapeX>(radius, cylinder);
		if (axis == 2)
			return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
		return std::make_unique<btCapsuleShape>(radius, cylinder);
	}
	}
	return nullptr;
}

uint64_t RelativeVersion(const Transform& t, const Transform* stop)
{
	uint64_t sum = 0;
	for (const Transform* p = &t; p != nullptr && p != stop; p = p->Parent())
		sum += p->Version();
	return sum;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
	// The layer matrix first, from the group and mask every proxy carries (its layer's bit and the
	// layers it meets): most candidates in a packed crowd are refused here without reading their
	// objects, which is where the time of this test went.
	if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 || (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
		return false;
	const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
	const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
	const auto* a = static_cast<const PhysicsEntry*>(o0->getUserPointer());
	const auto* b = static_cast<const PhysicsEntry*>(o1->getUserPointer());
	if (a == nullptr || b == nullptr)
		return true;
	if (a->attached != nullptr && a->attached == b->attached)
		return false;
	if (!project->LayersMeet(a->layer, b->layer))
		return false;
	return a->trigger || b->trigger || a->dynamic || b->dynamic;
}

// ---------------------------------------------------------------------------------------------
// Impl

PhysicsWorld::Impl::Impl(World& w, const ProjectSettings& p) : world(w), project(p), gravity(p.gravity)
{
	filter.project = &project;
	broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
	dispatcher.setNearCallback(&NearCallback);
	// Static colliders sleep; their boxes are refreshed explicitly when they move.
	dynamics.setForceUpdateAllAabbs(false);
	dynamics.setGravity(ToBt(gravity));
	dynamics.getSolverInfo().m_numIterations = std::max(project.solverIterations, 1);
}

PhysicsWorld::Impl::~Impl()
{
	// Bullet's world must not outlive objects it still lists, and no component may keep a pointer here.
	for (auto& b : bodies)
	{
		if (b->inWorld)
			RemoveFromWorld(*b);
		b->body->mProxy = nullptr;
		b->body->mPhysics = nullptr;
	}
	for (auto& p : colliders)
	{
		if (p->object && !p->PendingAdd())
			dynamics.removeCollisionObject(p->object.get());
		p->collider->mProxy = nullptr;
		p->collider->mPhysics = nullptr;
		p->collider->mBodyOnOwnObject = false;
	}
}

ColliderProxy* PhysicsWorld::Impl::ProxyOf(const btCollisionObject* object, int childIndex)
{
	const auto* e = static_cast<const PhysicsEntry*>(object->getUserPointer());
	if (e == nullptr)
		return nullptr;
	if (e->collider != nullptr)
		return e->collider;
	const auto& children = e->body->children;
	if (children.empty())
		return nullptr;
	if (childIndex >= 0 && size_t(childIndex) < children.size())
		return children[size_t(childIndex)];
	return children.front();
}

Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int childIndex)
{
	const ColliderProxy* p = ProxyOf(object, childIndex);
	return p == nullptr ? nullptr : p->collider;
}

BodyProxy* PhysicsWorld::Impl::FindOwner(const Collider& c) const
{
	for (const GameObject* o = &c.gameObject(); o != nullptr; o = o->Parent())
		if (const Rigidbody* r = o->GetComponent<Rigidbody>())
			if (r->mProxy != nullptr)
				return r->mProxy;
	return nullptr;
}

void PhysicsWorld::Impl::RecordBuiltState(ColliderProxy& p)
{
	const Collider& c = *p.collider;
	const Transform& t = c.transform();
	p.shape = c.Shape();
	assert(p.shape.kind != ColliderShape::Kind::Box || dynamic_cast<const BoxCollider*>(&c) != nullptr);
	p.center = c.center;
	p.trigger = c.isTrigger;
	p.layer = c.gameObject().Layer();
	p.scale = t.LossyScale();
	p.parent = t.Parent();
	p.worldVersion = t.WorldVersion();
}

inline bool PhysicsWorld::Impl::FieldsChanged(const ColliderProxy& p) const
{
	const Collider& c = *p.collider;
	if (c.isTrigger != p.trigger || c.gameObject().Layer() != p.layer || c.center != p.center)
		return true;
	// A box is a BoxCollider's, recorded from it with every field but the size at its default: its
	// size alone is compared, without the virtual call (every collider, every step).
	if (p.shape.kind == ColliderShape::Kind::Box)
		return static_cast<const BoxCollider&>(c).size != p.shape.size;
	return !c.HasShape(p.shape);
}

void PhysicsWorld::Impl::Place(ColliderProxy& p)
{
	RecordBuiltState(p);
	p.owner = FindOwner(*p.collider);
	p.collider->mBodyOnOwnObject = p.owner != nullptr && &p.owner->body->gameObject() == &p.collider->gameObject();
	p.placed = true;
	if (p.owner != nullptr)
		p.owner->members.push_back(&p);
	if (p.owner != nullptr && !p.trigger)
	{
		p.btShape = BuildShape(p.shape, p.scale);
		p.inCompound = true;
		p.owner->children.push_back(&p);
		MarkShapeDirty(*p.owner);
		return;
	}
	p.inCompound = false;
	AddStandalone(p);
}

void PhysicsWorld::Impl::Unplace(ColliderProxy& p)
{
	if (!p.placed)
		return;
	if (p.inCompound)
	{
		EraseValue(p.owner->children, &p);
		// The compound still points at the shape until the body is rebuilt.
		p.owner->retired.push_back(std::move(p.btShape));
		MarkShapeDirty(*p.owner);
	}
	else if (p.PendingAdd())
	{
		// Never built: nothing rests on it.
		pendingAdds[p.pendingIndex] = nullptr;
		p.pendingIndex = ColliderProxy::kNotPending;
	}
	else if (p.object)
	{
		WakeAround(*p.object);
		dynamics.removeCollisionObject(p.object.get());
		p.object.reset();
	}
	if (p.owner != nullptr)
		EraseValue(p.owner->members, &p);
	ReleaseStandaloneShape(p);
	p.btShape.reset();
	p.owner = nullptr;
	p.collider->mBodyOnOwnObject = false;
	p.inCompound = false;
	p.placed = false;
}

void PhysicsWorld::Impl::ApplyStandaloneFlags(ColliderProxy& p)
{
	int flags = p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
	// Triggers, colliders riding on a body and colliders that have moved are kinematic: they never
	// sleep (sleeping pairs are not tested) and wake the bodies they push.
	const bool moves = p.trigger || p.owner != nullptr || p.moving;
	flags |= moves ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
	p.object->setCollisionFlags(flags);
	p.object->forceActivationState(moves ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::AddStandalone(ColliderProxy& p)
{
	// Built when it enters the world: a collider made and removed before then (a cell map's pass
	// replaces about half the cubes it makes) costs no Bullet object.
	assert(pendingAdds.size() < ColliderProxy::kNotPending);
	p.pendingIndex = static_cast<uint32_t>(pendingAdds.size());
	pendingAdds.push_back(&p);
}

btCollisionShape* PhysicsWorld::Impl::BuildStandaloneShape(ColliderProxy& p, SharedBox*& last)
{
	if (p.shape.kind == ColliderShape::Kind::Box)
	{
		const Vec3 half = BoxHalfExtents(p.shape, p.scale);
		const std::array<float, 3> key{half.x, half.y, half.z};
		// Colliders that come together are mostly of one size (a map's cubes).
		SharedBox& box = last != nullptr && last->half == key ? *last : sharedBoxes[key];
		last = &box;
		if (!box.shape)
		{
			box.half = key;
			box.shape.reset(static_cast<btBoxShape*>(BuildShape(p.shape, p.scale).release()));
		}
		++box.users;
		p.sharedBox = &box;
		return box.shape.get();
	}
	p.btShape = BuildShape(p.shape, p.scale);
	return p.btShape.get();
}

void PhysicsWorld::Impl::BuildStandaloneObject(ColliderProxy& p, btCollisionShape* shape, void* block, const ColliderPose& world)
{
	// The block is what `new btCollisionObject` would have taken (its class allocator), so the
	// object goes back the same way.
	p.object.reset(new (block) btCollisionObject());
	p.object->setCollisionShape(shape);
	p.posedRotation = world.rotation;
	const btTransform pose(ToBt(world.rotation), ToBt(world.position));
	p.object->setWorldTransform(pose);
	p.object->setInterpolationWorldTransform(pose);
	p.entry = PhysicsEntry{};
	p.entry.collider = &p;
	p.entry.attached = p.owner != nullptr ? p.owner->body : nullptr;
	p.entry.layer = p.layer;
	p.entry.trigger = p.trigger;
	p.entry.serial = p.serial;
	p.entry.component = p.collider;
	p.entry.posedAt = triggerPasses + 1;
	p.entry.box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
	if (p.entry.box)
		p.entry.boxHalfExtents = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
	p.object->setUserPointer(&p.entry);
	p.object->setUserIndex2(p.layer);
	ApplyStandaloneFlags(p);
}

void PhysicsWorld::Impl::ReleaseStandaloneShape(ColliderProxy& p)
{
	SharedBox* box = p.sharedBox;
	if (box == nullptr)
		return;
	p.sharedBox = nullptr;
	if (--box->users > 0)
		return;
	sharedBoxes.erase(box->half);
}

void PhysicsWorld::Impl::FlushPendingAdds()
{
	if (pendingAdds.empty())
		return;
	// Small batches (a level's ground and props) keep their order and enter one by one.
	constexpr size_t kScatterFrom = 256;
	const size_t n = pendingAdds.size();
	const bool batch = n >= kScatterFrom;
	// Bit-reversed indices: every half of the batch first, then every quarter, and so on. Bits of `i`
	// from `bits` up are dropped.
	int bits = 0;
	if (batch)
		while ((size_t(1) << bits) < n)
			++bits;
	auto reversed = [bits](size_t i) {
		uint64_t x = i;
		x = ((x >> 1) & 0x5555555555555555u) | ((x & 0x5555555555555555u) << 1);
		x = ((x >> 2) & 0x3333333333333333u) | ((x & 0x3333333333333333u) << 2);
		x = ((x >> 4) & 0x0f0f0f0f0f0f0f0fu) | ((x & 0x0f0f0f0f0f0f0f0fu) << 4);
		x = __builtin_bswap64(x);
		return static_cast<size_t>(x >> (64 - bits));
	};
	// Shapes and the objects' blocks are taken in the order the colliders came, which is about the
	// order their records lie in memory. The objects are then made in the order they enter the
	// world, the lowest block first: Bullet walks its objects in that order several times a step
	// (box refresh, islands, kinematic state), and so reads them one after the other in memory
	// rather than scattered. Which block an object gets decides nothing else, and the blocks are
	// taken exactly as one object after another would take them. Each object enters the world as
	// soon as it is made, while Bullet's reads of it (its pose and shape for its box) find it in the
	// cache.
	// The colliders' world poses are found in the order the colliders came too: a pose reads the
	// collider's component and its transforms, which lie in memory in about that order, so a large
	// batch reads them one after another (asked for ahead, a stride apart) rather than in the
	// scattered order of the entry, which then reads only the collider's record and its pose.
	shapes.clear();
	blocks.clear();
	poses.clear();
	SharedBox* lastBox = nullptr;
	for (size_t j = 0; j < n; ++j)
	{
		if (batch)
		{
			if (j + 3 * kPrefetchAhead < n)
				if (const ColliderProxy* ahead = pendingAdds[j + 3 * kPrefetchAhead])
					PrefetchLines(ahead, sizeof(ColliderProxy));
			if (j + 2 * kPrefetchAhead < n)
				if (const ColliderProxy* ahead = pendingAdds[j + 2 * kPrefetchAhead])
					PrefetchLines(ahead->collider, sizeof(Collider));
			if (j + kPrefetchAhead < n)
				if (const ColliderProxy* ahead = pendingAdds[j + kPrefetchAhead])
					PrefetchLines(ahead->transform, sizeof(Transform));
		}
		ColliderProxy* p = pendingAdds[j];
		if (p == nullptr)
		{
			shapes.push_back(nullptr);
			poses.emplace_back();
			continue;
		}
		poses.push_back(ColliderWorldRotationAndPosition(*p->collider, *p->transform));
		p->pendingIndex = ColliderProxy::kNotPending;
		shapes.push_back(BuildStandaloneShape(*p, lastBox));
		blocks.push_back(btCollisionObject::operator new(sizeof(btCollisionObject)));
	}
	// A small batch is in order or sorted where it is.
	if (batch)
		SortBlocks(blocks, blocksScratch);
	else if (!std::is_sorted(blocks.begin(), blocks.end(), std::less<>()))
		std::sort(blocks.begin(), blocks.end(), std::less<>());
	// The places of the colliders that enter, in the order they enter. The scattered order asks
	// for each place whether its collider is still there from a bit each, not from the list.
	order.clear();
	if (batch)
	{
		present.assign((n + 63) / 64, 0);
		for (size_t j = 0; j < n; ++j)
			present[j / 64] |= uint64_t(pendingAdds[j] != nullptr) << (j % 64);
		for (size_t i = 0; i < (size_t(1) << bits); ++i)
		{
			const size_t j = reversed(i);
			if (j < n && (present[j / 64] >> (j % 64) & 1) != 0)
				order.push_back(static_cast<uint32_t>(j));
		}
	}
	else
		for (size_t j = 0; j < n; ++j)
			if (pendingAdds[j] != nullptr)
				order.push_back(static_cast<uint32_t>(j));
	for (size_t k = 0; k < order.size(); ++k)
	{
		// In the scattered order the collider's record and its pose are asked for a stride before
		// they are read, and the place holding the record a stride before that.
		if (k + 2 * kPrefetchAhead < order.size())
			Prefetch(&pendingAdds[order[k + 2 * kPrefetchAhead]]);
		if (k + kPrefetchAhead < order.size())
		{
			const size_t ahead = order[k + kPrefetchAhead];
			PrefetchLines(pendingAdds[ahead], sizeof(ColliderProxy));
			PrefetchLines(&poses[ahead], sizeof(ColliderPose));
		}
		const size_t j = order[k];
		ColliderProxy* p = pendingAdds[j];
		BuildStandaloneObject(*p, shapes[j], blocks[k], poses[j]);
		btCollisionObject* object = p->object.get();
		// Static colliders (not triggers, not riding on a body, never moved) of a large batch enter
		// the broadphase in one build for each layer.
		broadphase.batch = batch && !p->trigger && p->owner == nullptr && !p->moving;
		dynamics.addCollisionObject(object, GroupOf(p->layer), MaskOf(p->layer));
		broadphase.batch = false;
		static_cast<LayerProxy*>(object->getBroadphaseHandle())->userData = object->getUserPointer();
	}
	if (batch)
		broadphase.FinishBatch();
	pendingAdds.clear();
}

void PhysicsWorld::Impl::PushStandalonePose(ColliderProxy& p, uint64_t worldVersion, bool updateAabb)
{
	p.worldVersion = worldVersion;
	// A kinematic body out of Bullet's world on the collider's own object (a figure, a person) keeps
	// its transform's pose for later, which the bodies' pass after the colliders' would walk up the
	// same parents for: it is taken in the same walk and the body noted as synced. Nothing between
	// here and that pass moves a transform, takes the body out of that state or reads the pose but
	// a rebuild, which writes its own.
	BodyProxy* rider = p.owner;
	if (rider != nullptr && !(p.collider->mBodyOnOwnObject && rider->kinematic && !rider->inWorld && rider->writtenVersion != worldVersion))
		rider = nullptr;
	Vec3 bodyPosition;
	const ColliderPose world = ColliderWorldRotationAndPosition(*p.collider, *p.transform, rider != nullptr ? &bodyPosition : nullptr);
	if (rider != nullptr)
	{
		rider->writtenVersion = worldVersion;
		rider->deferredRotation = world.rotation;
		rider->deferredPosition = bodyPosition;
		rider->poseDeferred = true;
	}
	// Turned as at the last push (a figure running straight): the basis stands, and Bullet's
	// conversion of the quaternion (a division and two dozen products) is not done again.
	if (SameBits(world.rotation, p.posedRotation))
		p.object->setWorldTransform(btTransform(p.object->getWorldTransform().getBasis(), ToBt(world.position)));
	else
	{
		p.posedRotation = world.rotation;
		p.object->setWorldTransform(btTransform(ToBt(world.rotation), ToBt(world.position)));
	}
	p.entry.posedAt = triggerPasses + 1;
	if (!p.moving && !p.trigger && p.owner == nullptr)
	{
		p.moving = true;
		ApplyStandaloneFlags(p);
	}
	if (updateAabb)
		dynamics.updateSingleAabb(p.object.get());
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& object)
{
	const btBroadphaseProxy* h = object.getBroadphaseHandle();
	if (h == nullptr)
		return;
	const btVector3 slack(0.05f, 0.05f, 0.05f);
	const btVector3 lo = h->m_aabbMin - slack;
	const btVector3 hi = h->m_aabbMax + slack;
	for (auto& b : bodies)
	{
		if (b->kinematic || !b->inWorld || b->rb.get() == &object)
			continue;
		const btBroadphaseProxy* bh = b->rb->getBroadphaseHandle();
		if (TestAabbAgainstAabb2(lo, hi, bh->m_aabbMin, bh->m_aabbMax))
			b->rb->activate(true);
	}
}

void PhysicsWorld::Impl::RebuildBody(BodyProxy& b)
{
	if (b.inWorld)
	{
		WakeAround(*b.rb);
		RemoveFromWorld(b);
	}
	while (b.compound.getNumChildShapes() > 0)
		b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
	b.retired.clear();

	const Transform& bt = *b.transform;
	const btTransform bodyPose = PoseOf(bt);
	const btTransform toBody = bodyPose.inverse();
	for (ColliderProxy* child : b.children)
	{
		RecordBuiltState(*child);
		child->btShape = BuildShape(child->shape, child->scale);
		child->relativeVersion = RelativeVersion(child->collider->transform(), &bt);
		b.compound.addChildShape(toBody * ColliderWorldPose(*child->collider), child->btShape.get());
	}
	b.compound.recalculateLocalAabb();
	// One centred collider is the body's shape itself: cheaper contacts than through a compound.
	btCollisionShape* shape = &b.compound;
	if (b.children.size() == 1)
	{
		const btTransform& local = b.compound.getChildTransform(0);
		if (local.getOrigin().length2() < 1e-12f && local.getBasis() == btMatrix3x3::getIdentity())
			shape = b.children.front()->btShape.get();
	}
	b.rb->setCollisionShape(shape);
	b.rb->setWorldTransform(bodyPose);
	b.rb->setInterpolationWorldTransform(bodyPose);
	b.written = bodyPose;
	b.writtenVersion = bt.WorldVersion();
	b.poseDeferred = false;
	b.shapeDirty = false;
	Configure(b, false);
}

bool PhysicsWorld::Impl::SettingsChanged(const BodyProxy& b) const
{
	// Each flag compared where it lies: gathering the component's into an array first cost as much
	// as the comparisons (every body, every step). The six locks lie side by side in both, in the
	// same order: compared as their bytes, in two loads a side.
	const Rigidbody& r = *b.body;
	assert(&r.freezeRotationZ - &r.freezePositionX == 5);
	return r.isKinematic != b.kinematic || r.useGravity != b.useGravity || r.mass != b.mass || std::memcmp(&r.freezePositionX, b.freeze, 6) != 0 ||
		r.gameObject().Layer() != b.layer;
}

void PhysicsWorld::Impl::Configure(BodyProxy& b, bool resetVelocity)
{
	btRigidBody& rb = *b.rb;
	const Rigidbody& r = *b.body;
	if (b.poseDeferred)
	{
		b.written = btTransform(ToBt(b.deferredRotation), ToBt(b.deferredPosition));
		rb.setWorldTransform(b.written);
		b.poseDeferred = false;
	}
	// Bullet caches filter decisions and static/kinematic state per pair: every change is a remove,
	// reconfigure, re-add (changing flags in place leaves bodies hanging or falling through).
	if (b.inWorld)
		RemoveFromWorld(b);

	if (b.kinematic != r.isKinematic)
		dynamicBodies = b.kinematic ? dynamicBodies + 1 : dynamicBodies - 1;
	b.kinematic = r.isKinematic;
	b.useGravity = r.useGravity;
	b.mass = r.mass;
	const bool freeze[6] = {r.freezePositionX, r.freezePositionY, r.freezePositionZ, r.freezeRotationX, r.freezeRotationY, r.freezeRotationZ};
	std::copy(freeze, freeze + 6, b.freeze);
	b.layer = r.gameObject().Layer();

	btVector3 linear = resetVelocity ? btVector3(0, 0, 0) : rb.getLinearVelocity();
	btVector3 angular = resetVelocity ? btVector3(0, 0, 0) : rb.getAngularVelocity();
	int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
	if (b.kinematic)
	{
		// setMassProps(0) marks the body static; the kinematic flag goes on after it.
		rb.setMassProps(0.0f, btVector3(0, 0, 0));
		rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
		rb.setLinearFactor(btVector3(1, 1, 1));
		rb.setAngularFactor(btVector3(1, 1, 1));
		rb.forceActivationState(DISABLE_DEACTIVATION);
		linear.setZero();
		angular.setZero();
	}
	else
	{
		const float mass = r.mass > 0.0f ? r.mass : 1.0f;
		btVector3 inertia(0, 0, 0);
		if (b.compound.getNumChildShapes() > 0)
			rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
		rb.setCollisionFlags(flags);
		rb.setMassProps(mass, inertia);
		rb.updateInertiaTensor();
		rb.setLinearFactor(btVector3(b.freeze[0] ? 0 : 1, b.freeze[1] ? 0 : 1, b.freeze[2] ? 0 : 1));
		rb.setAngularFactor(btVector3(b.freeze[3] ? 0 : 1, b.freeze[4] ? 0 : 1, b.freeze[5] ? 0 : 1));
		rb.forceActivationState(ACTIVE_TAG);
		rb.setDeactivationTime(0.0f);
		linear *= rb.getLinearFactor();
		angular *= rb.getAngularFactor();
	}
	const bool gravityOn = !b.kinematic && b.useGravity;
	rb.setFlags(gravityOn ? (rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (rb.getFlags() | BT_DISABLE_WORLD_GRAVITY));
	rb.setLinearVelocity(linear);
	rb.setAngularVelocity(angular);
	rb.clearForces();

	b.entry.layer = b.layer;
	b.entry.dynamic = !b.kinematic;
	rb.setUserIndex2(b.layer);
	// A kinematic body without solid colliders has no shape: nothing can touch it, and its triggers
	// are objects of their own. Out of the world it costs no box refresh or pair per step; a solid
	// collider or a switch to dynamic configures it again and puts it in.
	if (b.kinematic && b.children.empty())
		return;
	AddToWorld(b);
	rb.setGravity(gravityOn ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::AddToWorld(BodyProxy& b)
{
	dynamics.addRigidBody(b.rb.get(), GroupOf(b.layer), MaskOf(b.layer));
	b.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyProxy& b)
{
	dynamics.removeRigidBody(b.rb.get());
	b.inWorld = false;
}

void PhysicsWorld::Impl::FlushBodies()
{
	if (!anyShapeDirty)
		return;
	anyShapeDirty = false;
	for (auto& b : bodies)
		if (b->shapeDirty)
			RebuildBody(*b);
}

void PhysicsWorld::Impl::TeleportBody(BodyProxy& b)
{
	const btTransform pose = PoseOf(*b.transform);
	// Out and in again: a teleport must not keep the pairs and contact points of the old place.
	RemoveFromWorld(b);
	b.rb->setWorldTransform(pose);
	b.rb->setInterpolationWorldTransform(pose);
	AddToWorld(b);
	const bool gravityOn = !b.kinematic && b.useGravity;
	b.rb->setGravity(gravityOn ? ToBt(gravity) : btVector3(0, 0, 0));
	b.rb->activate(true);
	b.written = pose;
}

inline void PhysicsWorld::Impl::PrefetchBodyAhead(size_t i, bool transforms) const
{
	// What the sync reads of a record lies before its index. The record holds Bullet's compound (a
	// class with virtual functions), which makes it a class offsetof is only conditionally defined
	// for; GCC defines it for every class without virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
	constexpr size_t kHead = offsetof(BodyProxy, index);
#pragma GCC diagnostic pop
	const size_t count = bodies.size();
	if (!transforms)
	{
		// The settings' check: the record, its component, the component's object (for its layer).
		if (i + 3 * kPrefetchAhead < count)
			PrefetchSpan<kHead>(bodies[i + 3 * kPrefetchAhead].get());
		if (i + 2 * kPrefetchAhead < count)
			PrefetchSpan<sizeof(Rigidbody)>(bodies[i + 2 * kPrefetchAhead]->body);
		if (i + kPrefetchAhead < count)
			Prefetch(&bodies[i + kPrefetchAhead]->body->gameObject());
		return;
	}
	// The pose's: the record and its transform's parent and version, the transform reached through
	// the record (the pass reads nothing of the component).
	if (i + 2 * kPrefetchAhead < count)
		PrefetchSpan<kHead>(bodies[i + 2 * kPrefetchAhead].get());
	if (i + kPrefetchAhead < count && !bodies[i + kPrefetchAhead]->synced)
		Prefetch(bodies[i + kPrefetchAhead]->transform);
}

void PhysicsWorld::Impl::PreSync(bool applyMoves)
{
	FlushPendingAdds();
	// Before a step every pushed pose belongs to an object that never sleeps (moved colliders,
	// triggers and kinematic bodies are kept awake), and the step refreshes the boxes of all awake
	// objects before it looks for pairs: refreshing them here too would be done twice.
	const bool updateAabbs = !applyMoves;
	const bool askAhead = bodies.size() >= kAskAheadFrom;
	// Pending moves land on the transforms first, so colliders riding on the body follow in this step.
	// Each body is reached through its record, its component and its object, asked for ahead in
	// stages like the colliders below.
	for (size_t i = 0; i < bodies.size(); ++i)
	{
		if (askAhead)
			PrefetchBodyAhead(i, false);
		BodyProxy* b = bodies[i].get();
		if (applyMoves && (b->movePosition || b->moveRotation))
		{
			// Only a body with a move pending is written: the others' records stay clean.
			Transform& t = *b->transform;
			if (b->movePosition)
				t.SetPosition(*b->movePosition);
			if (b->moveRotation)
				t.SetRotation(*b->moveRotation);
			b->movePosition.reset();
			b->moveRotation.reset();
		}
		if (SettingsChanged(*b))
			Configure(*b, b->kinematic != b->body->isKinematic);
	}

	struct VersionAhead
	{
		const ColliderProxy* proxy = nullptr;
		uint64_t version = 0;
	};
	VersionAhead versionsAhead[kPrefetchAhead];
	for (size_t i = 0; i < colliders.size(); ++i)
	{
		// Each collider is reached through three records (its proxy, its component, its object), and
		// a moved standalone one writes its Bullet object: each asked for a stride before the next is
		// read through it.
		if (i + 4 * kPrefetchAhead < colliders.size())
		{
			// What the sync reads of a proxy lies before its scale.
			const ColliderProxy* ahead = colliders[i + 4 * kPrefetchAhead].get();
			PrefetchSpan<offsetof(ColliderProxy, scale)>(ahead);
		}
		if (i + 3 * kPrefetchAhead < colliders.size())
			PrefetchSpan<sizeof(Collider) + sizeof(ColliderShape)>(colliders[i + 3 * kPrefetchAhead]->collider); // and the shape fields after
		if (i + 2 * kPrefetchAhead < colliders.size())
			PrefetchSpan<sizeof(Transform)>(colliders[i + 2 * kPrefetchAhead]->transform);
		if (i + kPrefetchAhead < colliders.size())
		{
			// The objects lie in the order Bullet walks them, not in this list's: only those whose pose
			// will be pushed are asked for. The version read for that is kept for the collider's turn
			// (nothing in this loop moves a transform).
			const ColliderProxy& ahead = *colliders[i + kPrefetchAhead];
			VersionAhead& kept = versionsAhead[(i + kPrefetchAhead) % kPrefetchAhead];
			kept.proxy = nullptr;
			if (ahead.object && !ahead.inCompound)
			{
				kept = {&ahead, ahead.transform->WorldVersion()};
				if (kept.version != ahead.worldVersion)
				{
					PrefetchSpan<sizeof(btTransform)>(&ahead.object->getWorldTransform());
					Prefetch(&ahead.entry.posedAt);
				}
			}
		}
		ColliderProxy& p = *colliders[i];
		const Transform& t = *p.transform;
		if (!p.placed || t.Parent() != p.parent || FieldsChanged(p))
		{
			Unplace(p);
			Place(p);
			continue;
		}
		if (p.inCompound)
		{
			if (RelativeVersion(t, &p.owner->body->transform()) != p.relativeVersion || t.LossyScale() != p.scale)
				MarkShapeDirty(*p.owner);
			continue;
		}
		const VersionAhead& kept = versionsAhead[i % kPrefetchAhead];
		const uint64_t version = kept.proxy == &p ? kept.version : t.WorldVersion();
		// The body on the collider's own object has the same transform: at this version, the pass
		// over the bodies would find nothing to do for it (nothing before that pass moves a
		// transform, and a rebuild writes the version it reads).
		auto noteBodySynced = [&p, version] {
			if (p.owner != nullptr && p.collider->mBodyOnOwnObject && p.owner->writtenVersion == version)
				p.owner->synced = true;
		};
		if (version == p.worldVersion)
		{
			noteBodySynced();
			continue;
		}
		if (t.LossyScale() != p.scale)
		{
			Unplace(p);
			Place(p);
			continue;
		}
		PushStandalonePose(p, version, updateAabbs);
		noteBodySynced();
	}
	// Colliders placed again just now.
	FlushPendingAdds();

	FlushBodies();

	for (size_t i = 0; i < bodies.size(); ++i)
	{
		if (askAhead)
			PrefetchBodyAhead(i, true);
		BodyProxy* b = bodies[i].get();
		if (b->synced)
		{
			b->synced = false;
			continue;
		}
		const Transform& t = *b->transform;
		const uint64_t version = t.WorldVersion();
		if (version == b->writtenVersion)
			continue;
		b->writtenVersion = version;
		if (b->kinematic && !b->inWorld)
		{
			// A person's body: only its triggers are in the world, and they follow on their own.
			WorldPose(t, b->deferredRotation, b->deferredPosition);
			b->poseDeferred = true;
		}
		else if (b->kinematic)
		{
			// The previous pose stays as the interpolation pose: Bullet derives the kinematic velocity
			// from the two.
			b->written = PoseOf(t);
			b->rb->setWorldTransform(b->written);
			if (updateAabbs && b->inWorld)
				dynamics.updateSingleAabb(b->rb.get());
		}
		else if (PoseOf(t).getOrigin() == b->written.getOrigin())
		{
			// Only turned (a chaser facing its target each step): nothing moved out from under its
			// pairs, so they and their contact points stay; a teleport would drop them every step.
			b->written = PoseOf(t);
			b->rb->setWorldTransform(b->written);
			b->rb->setInterpolationWorldTransform(b->written);
			b->rb->activate(true);
			if (updateAabbs)
				dynamics.updateSingleAabb(b->rb.get());
		}
		else
			TeleportBody(*b);
	}
}

void PhysicsWorld::Impl::WriteBack()
{
	// Only dynamic bodies are moved by the step.
	if (dynamicBodies == 0)
		return;
	bool anyMoved = false;
	for (auto& b : bodies)
	{
		if (b->kinematic || !b->inWorld)
			continue;
		const btTransform& w = b->rb->getWorldTransform();
		if (w == b->written)
			continue;
		b->written = w;
		Transform& t = *b->transform;
		t.SetPositionAndRotation(ToVec3(w.getOrigin()), ToQuat(w.getRotation()));
		b->writtenVersion = t.WorldVersion();
		anyMoved = true;
	}
	if (!anyMoved)
		return;
	// Triggers and child colliders riding on the bodies that moved.
	for (auto& b : bodies)
		for (ColliderProxy* m : b->members)
			if (!m->inCompound && m->object)
			{
				const uint64_t version = m->collider->transform().WorldVersion();
				if (version != m->worldVersion)
					PushStandalonePose(*m, version, true);
			}
}

void PhysicsWorld::Impl::FindTriggerPairs()
{
	// Overlaps are taken after the write-back, at the poses the step ends with, so a dynamic body's
	// contact begins in the step that moves it into the trigger (not one step late). Only pairs with a
	// trigger are narrow-phased again; the dynamics step skipped them. Only awake dynamic bodies moved
	// in the step (riders were pushed in the write-back): their boxes are refreshed in the order of
	// Bullet's own refresh of every awake object, so new pairs enter the pair list in the same order.
	moved.clear();
	if (dynamicBodies != 0)
		for (auto& b : bodies)
			if (!b->kinematic && b->inWorld && b->rb->isActive())
				moved.push_back(b->rb.get());
	std::sort(moved.begin(), moved.end(), [](const btRigidBody* x, const btRigidBody* y) { return x->getWorldArrayIndex() < y->getWorldArrayIndex(); });
	for (btRigidBody* rb : moved)
		dynamics.updateSingleAabb(rb);
	broadphase.calculateOverlappingPairs(&dispatcher);
	dispatcher.skipTriggers = false;
	found.clear();
	btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
	const int count = pairs.size();
	constexpr int kAhead = static_cast<int>(kPrefetchAhead);
	const uint64_t pass = ++triggerPasses;
	// The same pairs as at the last pass, in the same order, with nothing forgotten since: while
	// every pair overlaps as it did then, the pass's list is the last one, every pair lasting, and
	// none is recorded. The first pair that may differ (a box pair whose answer changed, a pair
	// settled by Bullet's narrow phase) has the pairs before it recorded from their memos, and
	// the pass goes on as a full one.
	const uint64_t edits = broadphase.PairEdits();
	bool recording = !(lastPass.valid && lastPass.pairEdits == edits && lastPass.pairs == count);
	lastPass = {true, edits, count};
	auto recordBefore = [&](int end) {
		recording = true;
		for (int k = 0; k < end; ++k)
		{
			// Every pair so far was two standalone colliders, either without a trigger or boxes.
			const PhysicsEntry* e0 = EntryOf(pairs[k].m_pProxy0);
			const PhysicsEntry* e1 = EntryOf(pairs[k].m_pProxy1);
			if (e0 != nullptr && e1 != nullptr && e0->collider != nullptr && e1->collider != nullptr && (e0->trigger || e1->trigger) && PairMemo::Of(pairs[k]).Overlap())
				AddFound(*e0, *e1, k);
		}
	};
	for (int i = 0; i < count; ++i)
	{
		// A pair reaches its entries through the broadphase proxies, and its objects' poses only
		// when it is tested: each record asked for a stride before the next is read through it
		// (the proxy's first line and its user pointer; the entry's head; the pose).
		if (i + 3 * kAhead < count)
		{
			const auto* p0 = static_cast<const LayerProxy*>(pairs[i + 3 * kAhead].m_pProxy0);
			const auto* p1 = static_cast<const LayerProxy*>(pairs[i + 3 * kAhead].m_pProxy1);
			Prefetch(p0);
			Prefetch(&p0->userData);
			Prefetch(p1);
			Prefetch(&p1->userData);
		}
		if (i + 2 * kAhead < count)
		{
			constexpr size_t kEntryHead = offsetof(PhysicsEntry, body) - 1;
			if (const void* entry = static_cast<const LayerProxy*>(pairs[i + 2 * kAhead].m_pProxy0)->userData)
			{
				Prefetch(entry);
				Prefetch(static_cast<const char*>(entry) + kEntryHead);
			}
			if (const void* entry = static_cast<const LayerProxy*>(pairs[i + 2 * kAhead].m_pProxy1)->userData)
			{
				Prefetch(entry);
				Prefetch(static_cast<const char*>(entry) + kEntryHead);
			}
		}
		if (i + kAhead < count)
		{
			const btBroadphasePair& ahead = pairs[i + kAhead];
			const PhysicsEntry* a0 = EntryOf(ahead.m_pProxy0);
			const PhysicsEntry* a1 = EntryOf(ahead.m_pProxy1);
			if (a0 == nullptr || a1 == nullptr || !SettledEarlier(ahead, *a0, *a1))
				for (const btBroadphaseProxy* proxy : {ahead.m_pProxy0, ahead.m_pProxy1})
					PrefetchSpan<sizeof(btTransform)>(&static_cast<const btCollisionObject*>(proxy->m_clientObject)->getWorldTransform());
		}
		btBroadphasePair& pair = pairs[i];
		const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
		const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
		// Two standalone colliders (trigger volumes, ground, blocks: nearly every pair) are settled
		// from their entries: a trigger's object carries CF_NO_CONTACT_RESPONSE exactly when its
		// entry says trigger, and the entry holds the box the shape was built with. Two boxes
		// neither of which was posed since the pair was last tested overlap as they did then.
		const PhysicsEntry* e0 = EntryOf(pair.m_pProxy0);
		const PhysicsEntry* e1 = EntryOf(pair.m_pProxy1);
		if (e0 != nullptr && e1 != nullptr && e0->collider != nullptr && e1->collider != nullptr)
		{
			if (!(e0->trigger || e1->trigger))
				continue;
			if (e0->box && e1->box)
			{
				const PairMemo memo = PairMemo::Of(pair);
				bool overlap = memo.Overlap();
				if (!SettledEarlier(pair, *e0, *e1))
				{
					overlap = BoxesOverlap(o0->getWorldTransform(), e0->boxHalfExtents, o1->getWorldTransform(), e1->boxHalfExtents);
					PairMemo::Set(pair, pass, overlap, memo.Place());
					if (!recording && overlap != memo.Overlap())
						recordBefore(i);
				}
				if (overlap && recording)
					AddFound(*e0, *e1, i);
				continue;
			}
		}
		else if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE))
			continue;
		if (!recording)
			recordBefore(i);
		// Two boxes (the common case: trigger volumes, ground, blocks) need only the overlap test, not
		// Bullet's contact manifold; the pair's algorithm is then never built.
		const btCollisionShape* s0 = o0->getCollisionShape();
		const btCollisionShape* s1 = o1->getCollisionShape();
		if (s0->getShapeType() == BOX_SHAPE_PROXYTYPE && s1->getShapeType() == BOX_SHAPE_PROXYTYPE)
		{
			const auto* box0 = static_cast<const btBoxShape*>(s0);
			const auto* box1 = static_cast<const btBoxShape*>(s1);
			if (BoxesOverlap(o0->getWorldTransform(), box0->getHalfExtentsWithMargin(), o1->getWorldTransform(), box1->getHalfExtentsWithMargin()))
				AddFound(ProxyOf(o0, 0), ProxyOf(o1, 0));
			continue;
		}
		// Cached points go stale (a trigger that left can stay "in contact"): start from none.
		if (pair.m_algorithm != nullptr)
		{
			manifolds.resize(0);
			pair.m_algorithm->getAllContactManifolds(manifolds);
			for (int m = 0; m < manifolds.size(); ++m)
				manifolds[m]->clearManifold();
		}
		btCollisionDispatcher::defaultNearCallback(pair, dispatcher, dynamics.getDispatchInfo());
		if (pair.m_algorithm == nullptr)
			continue;
		manifolds.resize(0);
		pair.m_algorithm->getAllContactManifolds(manifolds);
		for (int m = 0; m < manifolds.size(); ++m)
		{
			const btPersistentManifold* manifold = manifolds[m];
			for (int k = 0; k < manifold->getNumContacts(); ++k)
			{
				const btManifoldPoint& pt = manifold->getContactPoint(k);
				// Points are kept up to a small positive distance; only a real overlap counts.
				if (pt.getDistance() > 0.0f)
					continue;
				AddFound(ProxyOf(manifold->getBody0(), pt.m_index0), ProxyOf(manifold->getBody1(), pt.m_index1));
			}
		}
	}
	dispatcher.skipTriggers = true;
	if (!recording)
	{
		// The last pass's list, every pair in it lasting.
		for (TriggerContact& c : contacts)
			c.began = false;
		return;
	}

	// The pairs in key order, each once (the order of a sort of `found`): most pairs last from the
	// step before, and take their places from the last step's sorted keys; only the new ones are
	// sorted, and merged in. Equal keys name the same two colliders, so any one of them stands for all.
	// The scratch lists take the room of the lists they index, so they grow only when those do
	// (a level whose pair count has peaked allocates nothing).
	lastingAt.reserve(previous.capacity());
	fresh.reserve(found.capacity());
	lastingAt.assign(previous.size(), kNotFound);
	fresh.clear();
	// A pair of boxes remembers where its key stood: checked there first (keys are unique in the
	// list), it is searched for only when the list has changed around it.
	for (size_t i = 0; i < found.size(); ++i)
	{
		const PairKey& key = found[i].key;
		size_t at = found[i].pair >= 0 ? PairMemo::Of(pairs[found[i].pair]).Place() : previous.size();
		if (at >= previous.size() || !(previous[at] == key))
			at = static_cast<size_t>(std::lower_bound(previous.begin(), previous.end(), key) - previous.begin());
		if (at != previous.size() && previous[at] == key)
			lastingAt[at] = i;
		else
			fresh.push_back(i);
	}
	std::sort(fresh.begin(), fresh.end(), [this](size_t x, size_t y) { return found[x].key < found[y].key; });
	fresh.erase(std::unique(fresh.begin(), fresh.end(), [this](size_t x, size_t y) { return found[x].key == found[y].key; }), fresh.end());
	contacts.clear();
	previous.clear();
	auto emit = [this, &pairs](const Found& f, bool began) {
		if (f.pair >= 0)
		{
			// Written only where the place moved: most pairs keep theirs, and their lines stay clean.
			const PairMemo memo = PairMemo::Of(pairs[f.pair]);
			if (memo.Place() != std::min<size_t>(previous.size(), PairMemo::kPlaceMask))
				PairMemo::Set(pairs[f.pair], memo.TestedAt(), memo.Overlap(), previous.size());
		}
		contacts.push_back({f.lo, f.hi, began});
		previous.push_back(f.key);
	};
	size_t next = 0;
	for (const size_t lasting : lastingAt)
	{
		if (lasting == kNotFound)
			continue;
		for (; next < fresh.size() && found[fresh[next]].key < found[lasting].key; ++next)
			emit(found[fresh[next]], true);
		emit(found[lasting], false);
	}
	for (; next < fresh.size(); ++next)
		emit(found[fresh[next]], true);
}

void PhysicsWorld::Impl::AddFound(const ColliderProxy* a, const ColliderProxy* b)
{
	if (a == nullptr || b == nullptr)
		return;
	// The records' trigger flags and serials are the colliders' own: a changed flag is placed
	// again before the step, and a serial never changes. Reading them here spares a visit to each
	// collider of every pair.
	AddFound(PairSide{a->serial, a->collider, a->trigger}, PairSide{b->serial, b->collider, b->trigger});
}

void PhysicsWorld::Impl::AddFound(const PhysicsEntry& a, const PhysicsEntry& b, int pair)
{
	// As the sides' records would, read straight from the entries: sides built in memory and read
	// back whole stalled the pass on every pair.
	if (a.component == b.component || !(a.trigger || b.trigger))
		return;
	const bool swap = a.serial > b.serial;
	const PhysicsEntry& lo = swap ? b : a;
	const PhysicsEntry& hi = swap ? a : b;
	const PairKey key{lo.serial, hi.serial};
	if (!found.empty() && found.back().key == key)
		return;
	found.push_back({key, lo.component, hi.component, pair});
}

void PhysicsWorld::Impl::AddFound(PairSide a, PairSide b, int pair)
{
	if (a.collider == b.collider || !(a.trigger || b.trigger))
		return;
	if (a.serial > b.serial)
		std::swap(a, b);
	const PairKey key{a.serial, b.serial};
	// A manifold holds up to four points of one pair.
	if (!found.empty() && found.back().key == key)
		return;
	found.push_back({key, a.collider, b.collider, pair});
}

void PhysicsWorld::Impl::ForgetContactsOf(const ColliderProxy& p)
{
	lastPass.valid = false;
	std::erase_if(previous, [&](const PairKey& k) { return k.lo == p.serial || k.hi == p.serial; });
	for (TriggerContact& c : contacts)
		if (c.a == p.collider || c.b == p.collider)
			c.a = c.b = nullptr;
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

// Bullet's allocator goes to the block pool before Bullet's world is built.
PhysicsWorld::PhysicsWorld(World& world, const ProjectSettings& project) : mImpl((UseBlockPoolForBullet(), std::make_unique<Impl>(world, project))) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt)
{
	mImpl->PreSync(true);
	LibraryClock& clock = mImpl->world.libraryClock();
	clock.Time(clock.physicsStepSeconds, [&] { mImpl->dynamics.stepSimulation(dt, 0); });
	mImpl->WriteBack();
	mImpl->FindTriggerPairs();
}

const std::vector<TriggerContact>& PhysicsWorld::Contacts() const { return mImpl->contacts; }

void PhysicsWorld::SyncTransforms() { mImpl->PreSync(false); }

Vec3 PhysicsWorld::Gravity() const { return mImpl->gravity; }

void PhysicsWorld::SetGravity(const Vec3& gravity)
{
	mImpl->gravity = gravity;
	mImpl->dynamics.setGravity(ToBt(gravity));
	// Bullet only updates awake bodies; sleeping ones must feel the change too.
	for (auto& b : mImpl->bodies)
		if (!b->kinematic && b->useGravity)
		{
			b->rb->setGravity(ToBt(gravity));
			b->rb->activate(true);
		}
}

uint64_t PhysicsWorld::NextColliderSerial() { return mImpl->nextSerial++; }

void ReservingSolver::Reserve(int bodies, int contacts)
{
	// One solver body per moving body and one for everything static; one friction row per contact
	// point (the default solver mode), each pool with its order list.
	m_tmpSolverBodyPool.reserve(bodies + 1);
	m_tmpSolverContactConstraintPool.reserve(contacts);
	m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
	m_orderTmpConstraintPool.reserve(contacts);
	m_orderFrictionConstraintPool.reserve(contacts);
}

int ReservingSolver::ContactRoom() const
{
	return std::min({m_tmpSolverContactConstraintPool.capacity(), m_tmpSolverContactFrictionConstraintPool.capacity(), m_orderTmpConstraintPool.capacity(), m_orderFrictionConstraintPool.capacity()});
}

PhysicsWorld::Room PhysicsWorld::Headroom() const
{
	const Impl& m = *mImpl;
	auto left = [](size_t capacity, size_t size) { return capacity > size ? capacity - size : 0; };
	Room room;
	const size_t pairs = static_cast<size_t>(m.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
	room.colliders = std::min({left(m.colliders.capacity(), m.colliders.size()), left(m.pendingAdds.capacity(), m.pendingAdds.size()), left(std::min({m.shapes.capacity(), m.blocks.capacity(), m.poses.capacity(), m.blocksScratch.capacity(), m.order.capacity(), 64 * m.present.capacity()}), m.pendingAdds.size()),
		left(static_cast<size_t>(m.broadphase.PairCapacity()), pairs) / Impl::kPairsPerCollider,
		left(std::min({m.found.capacity(), m.previous.capacity(), m.contacts.capacity(), m.lastingAt.capacity(), m.fresh.capacity()}), pairs) / Impl::kPairsPerCollider});
	const btCollisionObjectArray& objects = m.dynamics.getCollisionObjectArray();
	const size_t objectRoom = left(static_cast<size_t>(objects.capacity()), static_cast<size_t>(objects.size()));
	room.colliders = std::min(room.colliders, objectRoom);
	const btAlignedObjectArray<btRigidBody*>& moving = m.dynamics.getNonStaticRigidBodies();
	const size_t movingNow = static_cast<size_t>(moving.size());
	room.bodies = std::min({left(m.bodies.capacity(), m.bodies.size()), left(m.moved.capacity(), m.bodies.size()), objectRoom, left(static_cast<size_t>(moving.capacity()), movingNow),
		left(static_cast<size_t>(m.dispatcher.ManifoldCapacity()), static_cast<size_t>(m.dispatcher.getNumManifolds())) / Impl::kManifoldsPerBody,
		left(static_cast<size_t>(std::max(m.solver.BodyRoom(), 0)), movingNow), left(static_cast<size_t>(m.solver.ContactRoom()) / Impl::kContactsPerBody, movingNow)});
	return room;
}

void PhysicsWorld::Reserve(size_t colliders, size_t bodies)
{
	Impl& m = *mImpl;
	m.colliders.reserve(m.colliders.size() + colliders);
	m.bodies.reserve(m.bodies.size() + bodies);
	m.pendingAdds.reserve(m.pendingAdds.size() + colliders);
	m.shapes.reserve(m.pendingAdds.capacity());
	m.blocks.reserve(m.pendingAdds.capacity());
	m.poses.reserve(m.pendingAdds.capacity());
	m.order.reserve(m.pendingAdds.capacity());
	m.blocksScratch.reserve(m.pendingAdds.capacity());
	m.present.reserve((m.pendingAdds.capacity() + 63) / 64);
	m.moved.reserve(m.bodies.capacity());
	// The trigger pass's lists hold pairs with a trigger; the estimate of all pairs bounds them.
	const size_t pairs = static_cast<size_t>(m.broadphase.getOverlappingPairCache()->getNumOverlappingPairs()) + Impl::kPairsPerCollider * colliders;
	m.found.reserve(pairs);
	m.previous.reserve(pairs);
	m.contacts.reserve(pairs);
	m.lastingAt.reserve(pairs);
	m.fresh.reserve(pairs);
	// Bullet: every standalone collider and every body is one collision object.
	btCollisionObjectArray& objects = m.dynamics.getCollisionObjectArray();
	objects.reserve(objects.size() + static_cast<int>(colliders + bodies));
	btAlignedObjectArray<btRigidBody*>& moving = m.dynamics.getNonStaticRigidBodies();
	moving.reserve(moving.size() + static_cast<int>(bodies));
	m.broadphase.ReservePairs(static_cast<int>(pairs));
	const int movingBodies = moving.capacity();
	m.dispatcher.ReserveManifolds(m.dispatcher.getNumManifolds() + static_cast<int>(Impl::kManifoldsPerBody * bodies));
	m.solver.Reserve(movingBodies, static_cast<int>(Impl::kContactsPerBody) * movingBodies);
}

void PhysicsWorld::AddCollider(Collider& collider)
{
	if (collider.mProxy != nullptr)
		return;
	if (collider.mPhysicsSerial == 0)
		collider.mPhysicsSerial = NextColliderSerial();
	auto p = std::make_unique<ColliderProxy>();
	p->collider = &collider;
	p->transform = &collider.transform();
	p->serial = collider.mPhysicsSerial;
	p->index = mImpl->colliders.size();
	collider.mProxy = p.get();
	collider.mPhysics = this;
	ColliderProxy& ref = *p;
	mImpl->colliders.push_back(std::move(p));
	mImpl->Place(ref);
	mImpl->FlushBodies();
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool teardown)
{
	ColliderProxy* p = collider.mProxy;
	if (p == nullptr)
		return;
	mImpl->ForgetContactsOf(*p);
	mImpl->Unplace(*p);
	collider.mProxy = nullptr;
	collider.mPhysics = nullptr;
	auto& list = mImpl->colliders;
	const size_t index = p->index;
	if (index + 1 != list.size())
	{
		std::swap(list[index], list.back());
		list[index]->index = index;
	}
	list.pop_back();
	// At teardown the body's other colliders may be gone already: no rebuild.
	if (!teardown)
		mImpl->FlushBodies();
}

void PhysicsWorld::AddBody(Rigidbody& body)
{
	if (body.mProxy != nullptr)
		return;
	Impl& m = *mImpl;
	auto b = std::make_unique<BodyProxy>();
	b->body = &body;
	b->transform = &body.transform();
	b->index = m.bodies.size();
	btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &b->compound, btVector3(0, 0, 0));
	b->rb = std::make_unique<btRigidBody>(info);
	b->entry.body = b.get();
	b->entry.attached = &body;
	b->rb->setUserPointer(&b->entry);
	body.mProxy = b.get();
	body.mPhysics = this;
	BodyProxy& ref = *b;
	m.bodies.push_back(std::move(b));
	++m.dynamicBodies; // not kinematic until configured
	m.anyShapeDirty = true; // a new body's compound is yet to be built

	// Colliders below the body that were standalone (or on a farther body) now move with it. The
	// list's storage is kept from body to body.
	std::vector<Collider*> below;
	below.swap(m.collidersBelow);
	below.clear();
	body.gameObject().GetComponentsInChildren<Collider>(below);
	for (Collider* c : below)
		if (c->mProxy != nullptr && c->mPhysics == this && m.FindOwner(*c) == &ref)
		{
			m.Unplace(*c->mProxy);
			m.Place(*c->mProxy);
		}
	below.swap(m.collidersBelow);
	m.FlushBodies();
	if (ref.shapeDirty)
		m.RebuildBody(ref);
	if (!ref.kinematic)
	{
		ref.rb->setLinearVelocity(ToBt(body.mVelocity) * ref.rb->getLinearFactor());
		ref.rb->setAngularVelocity(ToBt(body.mAngularVelocity) * ref.rb->getAngularFactor());
	}
}

void PhysicsWorld::RemoveBody(Rigidbody& body, bool teardown)
{
	BodyProxy* b = body.mProxy;
	if (b == nullptr)
		return;
	Impl& m = *mImpl;
	if (b->inWorld)
	{
		m.WakeAround(*b->rb);
		m.RemoveFromWorld(*b);
	}
	if (!b->kinematic)
		--m.dynamicBodies;
	// A body enabled again carries on with its velocity.
	body.mVelocity = ToVec3(b->rb->getLinearVelocity());
	body.mAngularVelocity = ToVec3(b->rb->getAngularVelocity());
	const ProxyList members = b->members;
	for (ColliderProxy* p : members)
		m.Unplace(*p);
	body.mProxy = nullptr;
	body.mPhysics = nullptr;
	auto& list = m.bodies;
	const size_t index = b->index;
	if (index + 1 != list.size())
	{
		std::swap(list[index], list.back());
		list[index]->index = index;
	}
	list.pop_back();
	if (teardown)
		return;
	// Its colliders stay: they fall back to a body farther up, or to none.
	for (ColliderProxy* p : members)
		m.Place(*p);
	m.FlushBodies();
}

void PhysicsWorld::ConfigureBody(Rigidbody& body)
{
	if (BodyProxy* b = body.mProxy)
		mImpl->Configure(*b, b->kinematic != body.isKinematic);
}

} // namespace lineup
