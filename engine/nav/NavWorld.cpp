#include "engine/nav/NavWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "engine/nav/DetourMemory.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGround.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace lineup {

namespace {

// An agent this close to where it is heading counts as there even with a stopping distance of 0:
// Detour slows agents in proportion to the distance left, so they only creep toward the very point.
constexpr float kArrivalTolerance = 0.05f;
// A position change of the object beyond this, between two frames, was made by someone else.
constexpr float kMovedTolerance = 1e-3f;
// Below this speed the heading is left alone (no turning toward a standing agent's jitter).
constexpr float kTurnMinSpeed = 0.05f;
constexpr int kQueryNodes = 4096;

struct CrowdFree
{
	void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
	void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
	void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

const float* Ptr(const Vec3& v) { return &v.x; }
Vec3 ToVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

float HorizontalDistance(const Vec3& a, const Vec3& b)
{
	return HorizontalLength(a.x - b.x, a.z - b.z);
}

/// Signed shortest turn from heading `from` to heading `to`, degrees in (-180, 180].
float TurnBetween(float from, float to)
{
	float d = to - from;
	// fmod leaves anything shorter than a whole turn as it is; two headings are nearly always that close.
	if (!(std::fabs(d) < 360.0f))
		d = std::fmod(d, 360.0f);
	if (d <= -180.0f)
		d += 360.0f;
	else if (d > 180.0f)
		d -= 360.0f;
	return d;
}

/// What Transform::SetPosition and SetRotation work out from an object's parents on each call (a walk
/// up the parents and a quaternion inverse for each), kept for one parent while none of its
/// transforms up to the root changes: the crowd's agents mostly share one parent. The same
/// expressions in the same order, so the same local pose bit for bit.
class ParentFrame
{
public:
	ParentFrame() { mLevels.reserve(8); }

	/// Drops the kept frame: its transforms may have been freed since, and their blocks reused.
	void Forget() { mParent = nullptr; }

	/// Makes the kept frame `t`'s parent's as it stands now; false (use the transform's own setters)
	/// for a root or a chain deeper than kept here.
	bool Take(const Transform& t)
	{
		const Transform* parent = t.Parent();
		if (parent == nullptr)
			return false;
		const uint64_t version = parent->WorldVersion();
		if (parent == mParent && version == mVersion)
			return true;
		mParent = nullptr;
		mLevels.clear();
		for (const Transform* x = parent; x != nullptr; x = x->Parent())
		{
			if (mLevels.size() == mLevels.capacity())
				return false;
			const Vec3& scale = x->LocalScale();
			const Quat& q = x->LocalRotation();
			mLevels.push_back(Level{x->LocalPosition(), glm::inverse(q), scale, scale == Vec3(1.0f), Transform::UnturnedUnscaled(scale, q)});
		}
		mInverseRotation = glm::inverse(parent->Rotation());
		mParent = parent;
		mVersion = version;
		return true;
	}

	/// t.SetPosition(world), for a `t` whose frame was just taken.
	void SetPosition(Transform& t, const Vec3& world) const
	{
		auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
		Vec3 p = world;
		// From the root down, as InverseTransformPoint's recursion goes.
		for (size_t i = mLevels.size(); i-- > 0;)
		{
			const Level& l = mLevels[i];
			const Vec3 shifted = p - l.position;
			// An unturned, unscaled level (a level's root) leaves a finite point without -0 as it is,
			// as InverseTransformPoint's shortcut does (see ShiftOnly in Transform.cpp).
			if (l.shiftOnly && Transform::ShiftStays(shifted))
			{
				p = shifted;
				continue;
			}
			const Vec3 d = l.inverseRotation * shifted;
			// Division by 1 gives the dividend itself.
			p = l.unitScale ? d : Vec3(safeDiv(d.x, l.scale.x), safeDiv(d.y, l.scale.y), safeDiv(d.z, l.scale.z));
		}
		t.SetLocalPosition(p);
	}

	/// t.SetRotation(world), for a `t` whose frame was just taken.
	void SetRotation(Transform& t, const Quat& world) const { t.SetLocalRotation(mInverseRotation * world); }

	/// The parent's world version read when the frame was taken (for Transform's ...Below reads).
	uint64_t ParentWorld() const { return mVersion; }

private:
	struct Level
	{
		Vec3 position;
		Quat inverseRotation;
		Vec3 scale;
		bool unitScale;
		bool shiftOnly; ///< unturned (a vector part of zeros) and unscaled
	};
	/// Set only while mLevels holds its chain, parent first.
	const Transform* mParent = nullptr;
	uint64_t mVersion = 0;
	/// Room fixed at the start (no allocation in a frame); deeper chains take Transform's own path.
	std::vector<Level> mLevels;
	Quat mInverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace

struct NavWorld::Impl
{
	std::unique_ptr<dtNavMesh, CrowdFree> mesh;
	std::unique_ptr<dtNavMeshQuery, CrowdFree> query;
	std::unique_ptr<dtCrowd, CrowdFree> crowd;
	dtQueryFilter filter;
	NavGround ground;
	float groundTolerance = 0.0f;
	/// The level root the mesh was built from; the mesh goes with it. Unused for meshes built
	/// from the whole scene or from given boxes.
	ObjectRef source;
	bool hasSource = false;

	bool Alive() const
	{
		if (!crowd)
			return false;
		if (!hasSource)
			return true;
		const GameObject* root = source.Get();
		return root != nullptr && !root->IsDestroyed();
	}

	/// Enabled agents in registration order, in the crowd or waiting.
	std::vector<NavAgent*> agents;
	/// Per crowd slot: the agent in it (null when free) and a generation bumped at each join, so a
	/// handle kept by an agent that left can never address the slot's next owner.
	std::vector<NavAgent*> owner;
	std::vector<uint32_t> generation;
	/// Per crowd slot: the position before this frame's crowd update.
	std::vector<Vec3> before;
	/// Per crowd slot: Detour's agent record, which stays in place for the crowd's life.
	std::vector<dtCrowdAgent*> records;
	/// Per crowd slot: the ground box that gave the agent's last height (NavGround's hint).
	std::vector<int> groundHint;
	/// The agents' parents, for the write-back after the crowd update.
	ParentFrame parents;

	dtCrowdAgent* Resolve(const NavAgent& a) const { return Alive() ? ResolveLive(a) : nullptr; }

	/// Resolve with the mesh known to be alive.
	dtCrowdAgent* ResolveLive(const NavAgent& a) const
	{
		if (a.mSlot < 0 || a.mSlot >= static_cast<int>(owner.size()))
			return nullptr;
		if (owner[a.mSlot] != &a || generation[a.mSlot] != a.mGeneration)
			return nullptr;
		return records[a.mSlot];
	}

	/// The last nearest-polygon search and its answer: a crowd's followers are all sent to the
	/// hero's position each step, and the search (a walk over every polygon in the box) would be
	/// repeated for each of them. Forgotten whenever the mesh goes.
	struct NearestSearch
	{
		bool valid = false;
		Vec3 point{0.0f};
		Vec3 halfExtents{0.0f};
		dtPolyRef ref = 0;
		Vec3 nearest{0.0f};
	};
	mutable NearestSearch lastNearest;
	/// Detour refused an agent for want of a free slot, and none has left since.
	bool crowdFull = false;

	bool Nearest(const Vec3& point, const Vec3& halfExtents, dtPolyRef& ref, Vec3& nearest) const
	{
		ref = 0;
		return Alive() && NearestLive(point, halfExtents, ref, nearest);
	}

	/// Nearest with the mesh known to be alive.
	bool NearestLive(const Vec3& point, const Vec3& halfExtents, dtPolyRef& ref, Vec3& nearest) const
	{
		ref = 0;
		// Same bits in, same answer out: the search reads nothing but the mesh.
		NearestSearch& last = lastNearest;
		if (!last.valid || std::memcmp(&last.point, &point, sizeof point) != 0 || std::memcmp(&last.halfExtents, &halfExtents, sizeof halfExtents) != 0)
		{
			float p[3] = {0.0f, 0.0f, 0.0f};
			dtPolyRef found = 0;
			const dtStatus status = query->findNearestPoly(Ptr(point), Ptr(halfExtents), &filter, &found, p);
			// A search that finds nothing still reports success, with ref 0.
			last.valid = true;
			last.point = point;
			last.halfExtents = halfExtents;
			last.ref = dtStatusFailed(status) ? 0 : found;
			last.nearest = ToVec(p);
		}
		if (last.ref == 0)
			return false;
		ref = last.ref;
		nearest = last.nearest;
		return true;
	}

	/// Per polygon of the tile: its island, the set of polygons connected to it by walkable links.
	/// Detour's own answer for a goal on another island (a partial path) is unreliable: from a start
	/// on a polygon corner it ends the path where the agent stands. Islands let the goal be moved to
	/// the agent's island before the crowd plans.
	std::vector<int> island;
	/// Islands of the mesh: with one, every polygon is on every agent's island.
	int islandCount = 0;

	int IslandOf(dtPolyRef ref) const
	{
		if (ref == 0 || !mesh)
			return -1;
		const unsigned int ip = mesh->decodePolyIdPoly(ref);
		return ip < island.size() ? island[ip] : -1;
	}

	void FindIslands()
	{
		island.clear();
		islandCount = 0;
		const dtNavMesh& m = *mesh;
		const dtMeshTile* tile = m.getTile(0);
		if (tile == nullptr || tile->header == nullptr)
			return;
		const int count = tile->header->polyCount;
		island.assign(count, -1);
		std::vector<int> stack;
		int next = 0;
		for (int start = 0; start < count; ++start)
		{
			if (island[start] >= 0)
				continue;
			island[start] = next;
			stack.push_back(start);
			while (!stack.empty())
			{
				const dtPoly& poly = tile->polys[stack.back()];
				stack.pop_back();
				for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next)
				{
					const unsigned int ip = m.decodePolyIdPoly(tile->links[l].ref);
					if (ip < static_cast<unsigned int>(count) && island[ip] < 0)
					{
						island[ip] = next;
						stack.push_back(static_cast<int>(ip));
					}
				}
			}
			++next;
		}
		islandCount = next;
	}

	/// The point of island `id` nearest to `target`: searched in growing boxes around the target,
	/// then, failing that, over the whole island.
	bool NearestOnIsland(const Vec3& target, int id, dtPolyRef& ref, Vec3& nearest) const
	{
		float best = std::numeric_limits<float>::infinity();
		auto consider = [&](dtPolyRef candidate) {
			float p[3];
			if (IslandOf(candidate) != id || dtStatusFailed(query->closestPointOnPoly(candidate, Ptr(target), p, nullptr)))
				return;
			const float d = glm::distance(ToVec(p), target);
			if (d < best)
			{
				best = d;
				ref = candidate;
				nearest = ToVec(p);
			}
		};
		Vec3 extents(4.0f);
		for (int round = 0; round < 5; ++round, extents *= 2.0f)
		{
			dtPolyRef polys[256];
			int n = 0;
			query->queryPolygons(Ptr(target), Ptr(extents), &filter, polys, &n, 256);
			for (int i = 0; i < n; ++i)
				consider(polys[i]);
			if (best < std::numeric_limits<float>::infinity())
				return true;
		}
		const dtNavMesh& m = *mesh;
		const dtMeshTile* tile = m.getTile(0);
		const dtPolyRef base = m.getPolyRefBase(tile);
		for (size_t i = 0; i < island.size(); ++i)
			if (island[i] == id)
				consider(base | static_cast<dtPolyRef>(i));
		return best < std::numeric_limits<float>::infinity();
	}

	/// Takes `point` on polygon `ref`, the destination's mesh point, as the target of the agent whose
	/// record is `ag` (null outside the crowd), the mesh known to be alive; a goal the agent cannot
	/// reach becomes the nearest point it can.
	void AimLive(NavAgent& a, const dtCrowdAgent* ag, dtPolyRef ref, Vec3 point)
	{
		// On a mesh of one island the goal is always reachable: the agent's corridor (a block of its
		// own, cold when every follower is sent somewhere each step) is not read.
		if (ag != nullptr && islandCount > 1)
		{
			const int own = IslandOf(ag->corridor.getFirstPoly());
			if (own >= 0 && IslandOf(ref) != own)
				NearestOnIsland(a.mDestination, own, ref, point);
		}
		a.mTarget = point;
		a.mTargetOnMesh = true;
		a.mArrived = false;
		if (ag != nullptr && !a.mStopped)
			crowd->requestMoveTarget(a.mSlot, ref, Ptr(point));
	}

	void FreeMesh()
	{
		lastNearest.valid = false;
		crowdFull = false;
		for (NavAgent* a : agents)
			a->mSlot = -1;
		std::fill(owner.begin(), owner.end(), nullptr);
		crowd.reset();
		query.reset();
		mesh.reset();
		ground.Clear();
		island.clear();
		islandCount = 0;
		source.Reset();
		hasSource = false;
	}
};

NavWorld::NavWorld(World& world) : mWorld(world), mImpl((UseKeptBlocksForDetour(), std::make_unique<Impl>()))
{
	mImpl->filter.setIncludeFlags(kNavWalkFlag);
	mImpl->filter.setExcludeFlags(0);
}

NavWorld::~NavWorld()
{
	// Agents outliving the world (never in practice: the scene goes first) must not call back.
	for (NavAgent* a : mImpl->agents)
	{
		a->mNav = nullptr;
		a->mSlot = -1;
	}
}

bool NavWorld::HasMesh() const { return mImpl->Alive(); }

void NavWorld::DropStaleMesh()
{
	if (mImpl->crowd && !mImpl->Alive())
		Clear();
}

// --- Building ---------------------------------------------------------------------------------

namespace {

void CollectBoxes(GameObject& root, const Tag& walkable, std::vector<NavBox>& out)
{
	std::vector<BoxCollider*> colliders;
	root.GetComponentsInChildren<BoxCollider>(colliders);
	for (BoxCollider* c : colliders)
	{
		if (!c->IsActiveAndEnabled() || c->isTrigger || !c->gameObject().CompareTag(walkable))
			continue;
		if (GameObject* bodyObject = c->AttachedBodyObject())
			if (const Rigidbody* body = bodyObject->GetComponent<Rigidbody>(); body != nullptr && !body->isKinematic)
				continue;
		const Transform& t = c->transform();
		const Mat4 m = t.LocalToWorld();
		const Vec3 scale = t.LossyScale();
		NavBox box;
		box.center = Vec3(m * Vec4(c->center, 1.0f));
		const Quat rotation = t.Rotation();
		for (int i = 0; i < 3; ++i)
		{
			Vec3 axis(0.0f);
			axis[i] = 1.0f;
			box.axis[i] = glm::normalize(rotation * axis);
		}
		box.halfExtents = glm::abs(c->size * scale) * 0.5f;
		out.push_back(box);
	}
}

} // namespace

bool NavWorld::Build(GameObject& root)
{
	std::vector<NavBox> boxes;
	CollectBoxes(root, Tag(mWorld.project().navWalkableTag), boxes);
	if (!BuildFromBoxes(std::move(boxes)))
		return false;
	mImpl->source = ObjectRef(root);
	mImpl->hasSource = true;
	return true;
}

bool NavWorld::BuildFromScene()
{
	std::vector<NavBox> boxes;
	const Tag walkable(mWorld.project().navWalkableTag);
	for (GameObject* o : mWorld.scene().Objects())
		if (o != nullptr && o->Parent() == nullptr && !o->IsDestroyed())
			CollectBoxes(*o, walkable, boxes);
	return BuildFromBoxes(std::move(boxes));
}

bool NavWorld::BuildFromBoxes(std::vector<NavBox> boxes)
{
	Impl& m = *mImpl;
	m.FreeMesh();
	mPolygonCount = 0;

	NavTileData tile = NavMeshBuilder::Build(boxes, mSettings);
	if (tile.data == nullptr)
	{
		mBuildError = tile.error;
		return false;
	}
	std::unique_ptr<dtNavMesh, CrowdFree> mesh(dtAllocNavMesh());
	if (!mesh || dtStatusFailed(mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA)))
	{
		if (!mesh)
			dtFree(tile.data);
		mBuildError = "Detour could not load the tile";
		return false;
	}
	std::unique_ptr<dtNavMeshQuery, CrowdFree> query(dtAllocNavMeshQuery());
	std::unique_ptr<dtCrowd, CrowdFree> crowd(dtAllocCrowd());
	const int maxAgents = std::max(1, mSettings.maxAgents);
	if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes)) || !crowd
		|| !crowd->init(maxAgents, std::max(0.01f, mSettings.maxAgentRadius), mesh.get()))
	{
		mBuildError = "out of memory for the crowd";
		return false;
	}
	crowd->getEditableFilter(0)->setIncludeFlags(kNavWalkFlag);
	// Avoidance presets 0..2 as in Detour's crowd demo; 3 is the crowd's own default.
	dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
	const unsigned char presets[3][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
	const dtObstacleAvoidanceParams detourDefault = avoid;
	for (int i = 0; i < 3; ++i)
	{
		avoid.velBias = 0.5f;
		avoid.adaptiveDivs = presets[i][0];
		avoid.adaptiveRings = presets[i][1];
		avoid.adaptiveDepth = presets[i][2];
		crowd->setObstacleAvoidanceParams(i, &avoid);
	}
	crowd->setObstacleAvoidanceParams(3, &detourDefault);

	m.mesh = std::move(mesh);
	m.query = std::move(query);
	m.crowd = std::move(crowd);
	m.FindIslands();
	m.owner.assign(maxAgents, nullptr);
	m.generation.resize(maxAgents, 0);
	m.before.assign(maxAgents, Vec3(0.0f));
	m.records.resize(maxAgents);
	m.groundHint.assign(maxAgents, -1);
	for (int i = 0; i < maxAgents; ++i)
		m.records[i] = m.crowd->getEditableAgent(i);
	m.ground.Reset(std::move(boxes), mSettings.maxSlope);
	m.groundTolerance = mSettings.agentClimb + 2.0f * mSettings.cellHeight;
	mPolygonCount = tile.polygons;
	mBuildError.clear();

	for (NavAgent* a : m.agents)
		Join(*a);
	return true;
}

void NavWorld::Clear()
{
	mImpl->FreeMesh();
	mPolygonCount = 0;
	mBuildError.clear();
}

std::optional<Vec3> NavWorld::NearestPoint(const Vec3& point, const Vec3& halfExtents) const
{
	dtPolyRef ref;
	Vec3 p;
	if (!mImpl->Nearest(point, halfExtents, ref, p))
		return std::nullopt;
	return p;
}

std::optional<float> NavWorld::GroundHeight(float x, float z, float nearY) const
{
	return mImpl->ground.HeightAt(x, z, nearY, mImpl->groundTolerance);
}

int NavWorld::CrowdAgentCount() const
{
	return static_cast<int>(std::count_if(mImpl->agents.begin(), mImpl->agents.end(), [](const NavAgent* a) { return a->mSlot >= 0; }));
}

int NavWorld::WaitingAgentCount() const
{
	return static_cast<int>(mImpl->agents.size()) - CrowdAgentCount();
}

// --- Agents -----------------------------------------------------------------------------------

namespace {

dtCrowdAgentParams MakeParams(const NavAgent& a, const NavSettings& s)
{
	dtCrowdAgentParams p{};
	p.radius = std::clamp(a.radius, 0.01f, std::max(0.01f, s.maxAgentRadius));
	p.height = std::max(0.01f, a.height);
	p.maxAcceleration = std::max(0.0f, a.acceleration);
	p.maxSpeed = std::max(0.0f, a.speed);
	// Neighbour and path look-ahead ranges as in Detour's crowd demo.
	p.collisionQueryRange = p.radius * 12.0f;
	p.pathOptimizationRange = p.radius * 30.0f;
	p.separationWeight = 0.0f;
	p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
	if (s.avoidance != NavAvoidance::None)
	{
		p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
		p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(s.avoidance) - 1);
	}
	p.queryFilterType = 0;
	return p;
}

void Halt(dtCrowd& crowd, int slot, dtCrowdAgent& ag)
{
	// Resetting the request alone lets the agent coast on (about 0.7 m at full speed).
	crowd.resetMoveTarget(slot);
	for (int i = 0; i < 3; ++i)
		ag.vel[i] = ag.nvel[i] = ag.dvel[i] = 0.0f;
}

/// Horizontal length of the rest of the path: through the corners the crowd steers by, then
/// straight on to the corridor's end.
float PathRemaining(const dtCrowdAgent& ag)
{
	Vec3 from = ToVec(ag.npos);
	float d = 0.0f;
	for (int i = 0; i < ag.ncorners; ++i)
	{
		const Vec3 corner = ToVec(&ag.cornerVerts[i * 3]);
		d += HorizontalDistance(from, corner);
		from = corner;
	}
	if (ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) == 0)
		d += HorizontalDistance(from, ToVec(ag.corridor.getTarget()));
	return d;
}

/// Where along the straight move from `from` to `to` the horizontal distance to `goal` first drops
/// to `r`; `from` when it already is that close.
Vec3 EntryPoint(const Vec3& from, const Vec3& to, const Vec3& goal, float r)
{
	const Vec2 p(from.x - goal.x, from.z - goal.z);
	const Vec2 d(to.x - from.x, to.z - from.z);
	const float c = glm::dot(p, p) - r * r;
	if (c <= 0.0f)
		return from;
	const float a = glm::dot(d, d);
	const float b = 2.0f * glm::dot(p, d);
	const float disc = b * b - 4.0f * a * c;
	if (a <= 0.0f || disc < 0.0f)
		return to;
	const float t = std::clamp((-b - std::sqrt(disc)) / (2.0f * a), 0.0f, 1.0f);
	return from + (to - from) * t;
}

} // namespace

void NavWorld::Register(NavAgent& agent)
{
	if (agent.mNav == this)
		return;
	DropStaleMesh();
	agent.mNav = this;
	agent.mSlot = -1;
	mImpl->agents.push_back(&agent);
	Join(agent);
}

void NavWorld::Unregister(NavAgent& agent)
{
	if (agent.mNav != this)
		return;
	Leave(agent);
	std::erase(mImpl->agents, &agent);
	agent.mNav = nullptr;
}

bool NavWorld::Join(NavAgent& a)
{
	Impl& m = *mImpl;
	if (!m.Alive() || a.mSlot >= 0)
		return a.mSlot >= 0;
	const Vec3 position = a.transform().Position();
	a.mLastPosition = position;
	a.mPoseVersion = 0;
	// A full crowd takes nobody until an agent leaves: the waiting ones, tried each frame, skip the
	// search for their place.
	if (m.crowdFull)
		return false;
	dtPolyRef ref;
	Vec3 place;
	if (!m.Nearest(position, mSettings.placementExtents, ref, place))
		return false;
	const dtCrowdAgentParams params = MakeParams(a, mSettings);
	const int slot = m.crowd->addAgent(Ptr(place), &params);
	if (slot < 0)
	{
		// Detour refuses an agent only when every slot is taken.
		m.crowdFull = true;
		return false;
	}
	m.owner[slot] = &a;
	m.before[slot] = place;
	a.mSlot = slot;
	a.mGeneration = ++m.generation[slot];
	a.mSentSpeed = a.speed;
	a.mSentAcceleration = a.acceleration;
	a.mSentRadius = a.radius;
	a.mSentHeight = a.height;
	const std::optional<float> ground = m.ground.HeightAt(place.x, place.z, place.y, m.groundTolerance);
	a.mBaseOffset = ground ? position.y - *ground : 0.0f;
	if (a.mHasDestination)
		RequestTarget(a);
	return true;
}

void NavWorld::Leave(NavAgent& a)
{
	Impl& m = *mImpl;
	if (m.Resolve(a) != nullptr)
	{
		m.crowd->removeAgent(a.mSlot);
		m.owner[a.mSlot] = nullptr;
		m.crowdFull = false;
	}
	a.mSlot = -1;
}

bool NavWorld::RequestTarget(NavAgent& a)
{
	dtPolyRef ref;
	Vec3 point;
	if (!mImpl->Nearest(a.mDestination, mSettings.destinationExtents, ref, point))
	{
		a.mTargetOnMesh = false;
		return false;
	}
	mImpl->AimLive(a, mImpl->Resolve(a), ref, point);
	return true;
}

bool NavWorld::SetDestination(NavAgent& a, const Vec3& target)
{
	// Past this, a crowd that is left is alive: the steps below skip asking again (every follower
	// of a crowd is sent here each step, so DropStaleMesh's test is made here, without the call).
	Impl& m = *mImpl;
	if (m.crowd && !m.Alive())
		Clear();
	if (!m.crowd)
	{
		a.mDestination = target;
		a.mHasDestination = true;
		a.mArrived = false;
		a.mTargetOnMesh = false;
		return false;
	}
	dtPolyRef ref;
	Vec3 point;
	if (!m.NearestLive(target, mSettings.destinationExtents, ref, point))
		return false;
	a.mDestination = target;
	a.mHasDestination = true;
	m.AimLive(a, m.ResolveLive(a), ref, point);
	return true;
}

void NavWorld::ResetPath(NavAgent& a)
{
	a.mHasDestination = false;
	a.mTargetOnMesh = false;
	a.mArrived = false;
	if (dtCrowdAgent* ag = mImpl->Resolve(a))
		Halt(*mImpl->crowd, a.mSlot, *ag);
}

void NavWorld::SetStopped(NavAgent& a, bool stopped)
{
	if (a.mStopped == stopped)
		return;
	a.mStopped = stopped;
	dtCrowdAgent* ag = mImpl->Resolve(a);
	if (ag == nullptr)
		return;
	if (stopped)
		Halt(*mImpl->crowd, a.mSlot, *ag);
	else if (a.mHasDestination && !a.mArrived)
		RequestTarget(a);
}

bool NavWorld::Warp(NavAgent& a, const Vec3& position)
{
	DropStaleMesh();
	a.transform().SetPosition(position);
	Leave(a);
	return Join(a);
}

bool NavWorld::IsInCrowd(const NavAgent& a) const { return mImpl->Resolve(a) != nullptr; }

Vec3 NavWorld::Velocity(const NavAgent& a) const
{
	const dtCrowdAgent* ag = mImpl->Resolve(a);
	return ag == nullptr ? Vec3(0.0f) : Vec3(ag->vel[0], 0.0f, ag->vel[2]);
}

float NavWorld::RemainingDistance(const NavAgent& a) const
{
	if (!a.mHasDestination)
		return 0.0f;
	const dtCrowdAgent* ag = mImpl->Resolve(a);
	if (ag == nullptr)
		return HorizontalDistance(a.transform().Position(), a.mDestination);
	// Only a settled path has corners and an end to measure along.
	if (a.mArrived || a.mStopped || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
		return HorizontalDistance(ToVec(ag->npos), a.mArrived ? ToVec(ag->corridor.getTarget()) : a.mTarget);
	return PathRemaining(*ag);
}

// --- The frame --------------------------------------------------------------------------------

void NavWorld::Update(float dt)
{
	DropStaleMesh();
	Impl& m = *mImpl;
	// From here on the mesh is alive: nothing below destroys objects.
	if (!m.crowd)
		return;

	// Waiting agents try to join; agents whose objects were moved by hand are placed again; tuning
	// changes reach the crowd.
	for (NavAgent* a : m.agents)
	{
		if (a->mSlot < 0)
		{
			Join(*a);
			continue;
		}
		// An object whose world version has stayed since the crowd last read or wrote it stands
		// where it stood: its position need not be worked out again through its parents.
		const Transform& t = a->transform();
		const uint64_t version = t.WorldVersion();
		Vec3 position = a->mLastPosition;
		if (version != a->mPoseVersion)
		{
			position = t.Position();
			if (glm::any(glm::greaterThan(glm::abs(position - a->mLastPosition), Vec3(kMovedTolerance))))
			{
				Leave(*a);
				Join(*a);
				continue;
			}
		}
		dtCrowdAgent* ag = m.ResolveLive(*a);
		if (ag == nullptr)
			continue;
		// Nothing moves a transform between here and the write-back below, which starts from it.
		a->mLastPosition = position;
		a->mPoseVersion = version;
		if (a->speed != a->mSentSpeed || a->acceleration != a->mSentAcceleration || a->radius != a->mSentRadius || a->height != a->mSentHeight)
		{
			const dtCrowdAgentParams params = MakeParams(*a, mSettings);
			m.crowd->updateAgentParameters(a->mSlot, &params);
			a->mSentSpeed = a->speed;
			a->mSentAcceleration = a->acceleration;
			a->mSentRadius = a->radius;
			a->mSentHeight = a->height;
		}
		m.before[a->mSlot] = ToVec(ag->npos);
	}

	if (dt > 0.0f)
	{
		LibraryClock& clock = mWorld.libraryClock();
		clock.Time(clock.crowdUpdateSeconds, [&] { m.crowd->update(dt, nullptr); });
	}

	m.parents.Forget();
	for (NavAgent* a : m.agents)
	{
		dtCrowdAgent* ag = m.ResolveLive(*a);
		if (ag == nullptr)
			continue;

		// Stopping distance: Detour has none, and no arrived state either. Only a settled path
		// counts (a path still being planned ends early, short of the goal). The agent is put back
		// to where its move this frame crossed the stopping circle, so it stops on it whatever the
		// frame time.
		if (a->mHasDestination && !a->mArrived && !a->mStopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID)
		{
			const float stopAt = std::max(0.0f, a->stoppingDistance);
			const float remaining = PathRemaining(*ag);
			if (remaining <= std::max(stopAt, kArrivalTolerance))
			{
				const Vec3 goal = ToVec(ag->corridor.getTarget());
				const Vec3 now = ToVec(ag->npos);
				const bool finalLeg = HorizontalDistance(now, goal) >= remaining - 1e-4f;
				if (finalLeg)
				{
					const Vec3 stop = stopAt > 0.0f ? EntryPoint(m.before[a->mSlot], now, goal, stopAt) : goal;
					ag->corridor.movePosition(Ptr(stop), m.query.get(), &m.filter);
					for (int i = 0; i < 3; ++i)
						ag->npos[i] = ag->corridor.getPos()[i];
				}
				Halt(*m.crowd, a->mSlot, *ag);
				a->mArrived = true;
			}
		}

		Transform& t = a->transform();
		// Writing this agent's pose leaves its parents as they are: one look at them serves both writes.
		const bool framed = m.parents.Take(t);
		const Vec3 at = ToVec(ag->npos);
		// Read (or joined) above this frame, and nothing has moved it since.
		Vec3 position = a->mLastPosition;
		if (at.x != position.x || at.z != position.z)
		{
			const std::optional<float> ground = m.ground.HeightAt(at.x, at.z, at.y, m.groundTolerance, m.groundHint[a->mSlot]);
			position = Vec3(at.x, ground ? *ground + a->mBaseOffset : position.y, at.z);
			if (framed)
			{
				m.parents.SetPosition(t, position);
				position = t.PositionBelow(m.parents.ParentWorld()); // as the transform now reads it back
			}
			else
			{
				t.SetPosition(position);
				position = t.Position(); // as the transform now reads it back, through its parents
			}
		}
		a->mLastPosition = position;

		const Vec2 v(ag->vel[0], ag->vel[2]);
		if (dt > 0.0f && a->angularSpeed > 0.0f && glm::length(v) > kTurnMinSpeed)
		{
			const Quat rotation = framed ? t.RotationBelow(m.parents.ParentWorld()) : t.Rotation();
			const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
			const float heading = Atan2(forward.x, forward.z) * kRadToDeg;
			const float wanted = Atan2(v.x, v.y) * kRadToDeg;
			const float turn = std::clamp(TurnBetween(heading, wanted), -a->angularSpeed * dt, a->angularSpeed * dt);
			if (turn != 0.0f)
			{
				const Quat turned = AngleAxis(turn * kDegToRad, Vec3(0.0f, 1.0f, 0.0f)) * rotation;
				if (framed)
					m.parents.SetRotation(t, turned);
				else
					t.SetRotation(turned);
			}
		}
		// A turn leaves the object's own position as it is. The version as the transform reads it
		// now (a counter of its own, not a sum of versions): the next frame's read compares with it.
		a->mPoseVersion = framed ? t.WorldVersionBelow(m.parents.ParentWorld()) : t.WorldVersion();
	}
}

} // namespace lineup
