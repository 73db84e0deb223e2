#pragma once
// Bullet-side records of colliders and bodies. Engine-internal: only engine/physics sources include
// this header, so Bullet types stay out of every header the game sees.
#include "engine/content/Project.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerBroadphase.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lineup {

class Rigidbody;
struct BodyProxy;

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 ToVec3(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

/// What the user pointer of every collision object in the world points at (and, for standalone
/// colliders, their broadphase proxy's userData). Exactly one of `collider` and `body` is set.
struct PhysicsEntry
{
	// First what the trigger pass reads of a standalone collider (`collider` set): its collider's
	// serial and component, when its pose last changed, its box and trigger flag. A pair of them
	// costs no visit to the colliders, their records' heads or their shapes, and no read of the
	// objects beyond their poses (none at all while neither moves). Set when the Bullet object is
	// built; a change to any of them but the pose builds the object again.
	/// The trigger pass before which the object's pose was last written (Impl::triggerPasses + 1).
	uint64_t posedAt = 0;
	ColliderProxy* collider = nullptr; ///< a collider with a collision object of its own
	uint64_t serial = 0;
	Collider* component = nullptr;
	btVector3 boxHalfExtents{0, 0, 0}; ///< the box's half extents with the margin, when `box`
	int layer = 0;
	bool trigger = false;
	bool dynamic = false;
	bool box = false; ///< the shape is a btBoxShape
	BodyProxy* body = nullptr;         ///< a rigid body (its solid colliders are compound children)
	const Rigidbody* attached = nullptr; ///< body the collider moves with; pairs within one body never meet
};

/// A registered collider: either a collision object of its own (triggers, colliders without a body,
/// colliders on a body's children that are triggers) or a child of its body's compound shape.
/// Proxies live in the block pool, like the objects they serve.
struct ColliderProxy : PooledAllocation
{
	// First what the sync reads of every collider before every step (it asks for these lines ahead):
	// what the Bullet side was built from, where a difference means a rebuild, and the version of
	// the pose last pushed.
	Collider* collider = nullptr;
	Transform* transform = nullptr; ///< the collider's (a component never changes objects)
	const void* parent = nullptr; ///< parent transform when placed (a change re-evaluates the owner)
	uint64_t worldVersion = 0;    ///< of the collider's transform when its pose was last pushed
	ColliderShape shape;
	Vec3 center{0.0f};
	int layer = 0;
	bool trigger = false;
	bool placed = false;          ///< built into Bullet (standalone object or compound child)
	bool inCompound = false;      ///< a child of owner's compound shape (else standalone)
	bool moving = false;          ///< a standalone solid collider that has moved: kinematic from then on
	BodyProxy* owner = nullptr;   ///< registered body this collider moves with, or null
	std::unique_ptr<btCollisionObject> object; ///< standalone only

	Vec3 scale{1.0f};
	/// Standalone, waiting to be built and put in Bullet's world: its place in Impl::pendingAdds,
	/// else kNotPending. (One word with the flag: the record keeps its size, and its pool block.)
	uint32_t pendingIndex = kNotPending;
	uint64_t relativeVersion = 0; ///< compound children: versions between the collider and its body
	size_t index = 0; ///< in Impl::colliders
	uint64_t serial = 0;
	/// Standalone built: the rotation the object's basis was made from (a pose pushed with the same
	/// rotation, bit for bit, keeps the basis: the same floats Bullet's quaternion conversion gives).
	Quat posedRotation{1.0f, 0.0f, 0.0f, 0.0f};

	static constexpr uint32_t kNotPending = ~uint32_t(0);
	bool PendingAdd() const { return pendingIndex != kNotPending; }

	std::unique_ptr<btCollisionShape> btShape; ///< compound children, and standalone shapes that are not boxes
	// Standalone only.
	struct SharedBox* sharedBox = nullptr; ///< the box shape it shares with standalone colliders of its size
	/// A pose pushed to the object is noted in the entry.
	PhysicsEntry entry;
};

/// A box shape used by every standalone collider of its size: Bullet's shapes hold no state of the
/// objects using them, and a cell map holds tens of thousands of equal cubes.
struct SharedBox
{
	std::array<float, 3> half{}; ///< its key in Impl::sharedBoxes
	std::unique_ptr<btBoxShape> shape;
	size_t users = 0;
};

using ProxyList = std::vector<ColliderProxy*, PoolAllocator<ColliderProxy*>>;

struct BodyProxy : PooledAllocation
{
	// First what the sync reads and writes of every body before every step: the settings the Bullet
	// body was configured with (compared with the component's), the pending moves, the pose.
	Rigidbody* body = nullptr;
	/// The body's transform: a component never changes objects, and the passes over the bodies
	/// reach it without reading the component again.
	Transform* transform = nullptr;
	std::unique_ptr<btRigidBody> rb;
	uint64_t writtenVersion = 0; ///< object's world version after the last push or write-back
	bool kinematic = false;
	/// `rb` is in Bullet's world (kept as it is added and removed there, so the passes need not
	/// read Bullet's body to know).
	bool inWorld = false;
	bool useGravity = true;
	bool freeze[6] = {};
	bool shapeDirty = true;
	/// Set by the sync's pass over the colliders when a collider on the body's own object found the
	/// transform at writtenVersion (nothing to push for the body); the pass over the bodies after it
	/// clears it and passes over the body without reading its transform. (In room the record had.)
	bool synced = false;
	float mass = 1.0f;
	int layer = 0;
	std::optional<Vec3> movePosition;
	std::optional<Quat> moveRotation;
	/// A kinematic body out of Bullet's world (no solid collider) keeps its transform's pose here
	/// instead of in Bullet: nothing reads it there until Configure puts the body in.
	bool poseDeferred = false;
	Vec3 deferredPosition{0.0f};
	Quat deferredRotation{1.0f, 0.0f, 0.0f, 0.0f};

	size_t index = 0; ///< in Impl::bodies
	PhysicsEntry entry;
	btCompoundShape compound{false, 0};
	/// Compound children in child-index order.
	ProxyList children;
	/// Every collider whose owner this is (compound children and standalone triggers).
	ProxyList members;
	/// Shapes of children removed since the last rebuild; the compound may still point at them.
	std::vector<std::unique_ptr<btCollisionShape>, PoolAllocator<std::unique_ptr<btCollisionShape>>> retired;
	btTransform written = btTransform::getIdentity(); ///< pose last written back to the transform
};

/// Decides which broadphase pairs exist: layers that meet, not within one body, and only where
/// something can happen (a trigger, or a dynamic body to push).
struct LayerFilter : btOverlapFilterCallback
{
	const ProjectSettings* project = nullptr;
	bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

/// Leaves trigger pairs out of the dynamics step; the trigger pass after the step handles them.
struct TriggerAwareDispatcher : btCollisionDispatcher
{
	using btCollisionDispatcher::btCollisionDispatcher;
	bool skipTriggers = true;
	/// Room for `manifolds` contact manifolds in the dispatcher's list.
	void ReserveManifolds(int manifolds) { m_manifoldsPtr.reserve(manifolds); }
	int ManifoldCapacity() const { return m_manifoldsPtr.capacity(); }
};

/// Bullet's solver with room taken ahead in its per-step pools (they keep their size from step to
/// step and grow with the contacts of the largest step so far).
struct ReservingSolver : btSequentialImpulseConstraintSolver
{
	/// Room for a step of `bodies` moving bodies with `contacts` contact points.
	void Reserve(int bodies, int contacts);
	/// The moving bodies and contact points a step takes without growing a pool.
	int BodyRoom() const { return m_tmpSolverBodyPool.capacity() - 1; }
	int ContactRoom() const;
};

/// A collider's world pose as a rotation and a position (ColliderWorldPose builds its transform
/// from these).
struct ColliderPose
{
	Quat rotation;
	Vec3 position;
};

struct PhysicsWorld::Impl
{
	World& world;
	const ProjectSettings& project;
	Vec3 gravity;
	btDefaultCollisionConfiguration config;
	TriggerAwareDispatcher dispatcher{&config};
	LayerBroadphase broadphase;
	ReservingSolver solver;
	btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
	LayerFilter filter;

	/// By half extents; declared before the colliders, whose objects point at them. A size's entry
	/// goes with its last user (scaled colliders would otherwise leave one for every scale).
	std::map<std::array<float, 3>, SharedBox, std::less<>, PoolAllocator<std::pair<const std::array<float, 3>, SharedBox>>> sharedBoxes;
	std::vector<std::unique_ptr<ColliderProxy>> colliders;
	std::vector<std::unique_ptr<BodyProxy>> bodies;
	/// Standalone objects added since Bullet was last used, in the order they came (null where one
	/// was removed again); FlushPendingAdds puts them into the world.
	std::vector<ColliderProxy*> pendingAdds;
	std::vector<btCollisionShape*> shapes; ///< scratch of FlushPendingAdds: the shapes, in the order of pendingAdds
	std::vector<void*> blocks;             ///< scratch of FlushPendingAdds: the objects' blocks
	std::vector<ColliderPose> poses;       ///< scratch of FlushPendingAdds: the colliders' world poses, in the order of pendingAdds
	std::vector<uint32_t> order;           ///< scratch of FlushPendingAdds: places in pendingAdds, in the order they enter
	std::vector<void*> blocksScratch;      ///< scratch of FlushPendingAdds: the blocks while they are put in order
	std::vector<uint64_t> present;         ///< scratch of FlushPendingAdds: a bit for each place of pendingAdds still holding a collider
	uint64_t nextSerial = 1;
	uint64_t triggerPasses = 0; ///< FindTriggerPairs run so far
	bool anyShapeDirty = false; ///< some body's shapeDirty may be set (FlushBodies looks only then)
	/// Bodies not kinematic (BodyProxy::kinematic false). Only those are moved by a step: with none,
	/// the passes after the step that look for them are left out.
	size_t dynamicBodies = 0;

	struct PairKey
	{
		uint64_t lo;
		uint64_t hi;
		auto operator<=>(const PairKey&) const = default;
	};
	struct Found
	{
		PairKey key;
		Collider* lo;
		Collider* hi;
		int pair; ///< place in the broadphase's pair list of a pair of standalone boxes, else -1
	};
	std::vector<PairKey> previous; ///< overlapping trigger pairs of the last step, sorted
	std::vector<Found> found;      ///< scratch of the trigger pass
	/// Scratch of the trigger pass's ordering: for each place of `previous`, the entry of `found`
	/// with that key (or kNotFound); the entries with keys new to this step.
	static constexpr size_t kNotFound = ~size_t(0);
	std::vector<size_t> lastingAt;
	std::vector<size_t> fresh;
	std::vector<TriggerContact> contacts;
	/// What the trigger pass saw of the broadphase's pair list when it last walked it (`valid`
	/// false: nothing yet, or `previous` and `contacts` changed since).
	struct PairListSeen
	{
		bool valid = false;
		uint64_t pairEdits = 0;
		int pairs = 0;
	};
	PairListSeen lastPass;
	btManifoldArray manifolds;     ///< scratch
	std::vector<btRigidBody*> moved; ///< scratch: bodies the step moved
	std::vector<Collider*> collidersBelow; ///< AddBody's scratch

	/// Room asked for ahead (PhysicsWorld::Reserve) in one step; see there.
	static constexpr size_t kPairsPerCollider = 4;
	static constexpr size_t kContactsPerBody = 8;
	static constexpr size_t kManifoldsPerBody = 2;

	Impl(World& w, const ProjectSettings& p);
	~Impl();

	// Placement of colliders: standalone collision object or child of the owner's compound.
	BodyProxy* FindOwner(const Collider& c) const;
	void Place(ColliderProxy& p);
	void Unplace(ColliderProxy& p);
	/// Queues a standalone collider for the world (FlushPendingAdds builds its object and adds it).
	void AddStandalone(ColliderProxy& p);
	/// The shape of a standalone collider (shared for boxes), from its recorded state. `last`: the
	/// shared box of the collider before (or null), checked first; set to this one's.
	btCollisionShape* BuildStandaloneShape(ColliderProxy& p, SharedBox*& last);
	/// Its Bullet object, made in `block` (taken by btCollisionObject's own allocator), with its pose now.
	void BuildStandaloneObject(ColliderProxy& p, btCollisionShape* shape, void* block, const ColliderPose& world);
	/// Drops a standalone collider's use of its shape (the shared box goes with its last user).
	void ReleaseStandaloneShape(ColliderProxy& p);
	void ApplyStandaloneFlags(ColliderProxy& p);
	void RecordBuiltState(ColliderProxy& p);
	bool FieldsChanged(const ColliderProxy& p) const;
	/// `updateAabb` false leaves the broadphase box to the coming step (the object must be awake).
	void PushStandalonePose(ColliderProxy& p, uint64_t worldVersion, bool updateAabb);

	// Bodies.
	void RebuildBody(BodyProxy& b);
	void Configure(BodyProxy& b, bool resetVelocity);
	void FlushBodies();
	/// The body's compound is rebuilt at the next FlushBodies.
	void MarkShapeDirty(BodyProxy& b)
	{
		b.shapeDirty = true;
		anyShapeDirty = true;
	}
	/// Asks for what the sync's passes over the bodies read of the bodies a stride after `i`
	/// (`transforms`: the transforms' versions, else the objects' layers).
	void PrefetchBodyAhead(size_t i, bool transforms) const;
	bool SettingsChanged(const BodyProxy& b) const;
	void TeleportBody(BodyProxy& b);
	/// Puts the body into Bullet's world, or takes it out, noting it in BodyProxy::inWorld.
	void AddToWorld(BodyProxy& b);
	void RemoveFromWorld(BodyProxy& b);
	void WakeAround(const btCollisionObject& object);

	/// Adds the pending standalone objects to Bullet's world. Call before anything reads or steps it.
	/// A large batch goes in a scattered order: Bullet's tree grows each new box next to its nearest
	/// neighbour, so boxes added in the order they lie (a cell map, row after row) would make it a
	/// chain, and each later addition walk the whole chain. Its static colliders (not triggers, not
	/// riding on a body, never moved) enter the broadphase in one build for each layer.
	void FlushPendingAdds();
	void PreSync(bool applyMoves);
	void WriteBack();
	void FindTriggerPairs();
	/// Records an overlapping pair if it holds a trigger (once per pair and pass).
	/// One side of a pair as the trigger pass records it.
	struct PairSide
	{
		uint64_t serial;
		Collider* collider;
		bool trigger;
	};
	void AddFound(const ColliderProxy* a, const ColliderProxy* b);
	/// `pair`: its place in the broadphase's pair list when it is a pair of standalone boxes, else -1.
	void AddFound(PairSide a, PairSide b, int pair = -1);
	/// The same for a pair of standalone colliders, from their entries.
	void AddFound(const PhysicsEntry& a, const PhysicsEntry& b, int pair);
	void ForgetContactsOf(const ColliderProxy& p);

	/// The collider behind a collision object; `childIndex` selects the child of a body's compound.
	static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
	static ColliderProxy* ProxyOf(const btCollisionObject* object, int childIndex);
	int GroupOf(int layer) const { return int(1u << layer); }
	int MaskOf(int layer) const { return int(project.collides[layer]); }
};

/// `origin` (optional): also the transform's world position (Transform::Position), to the bit.
ColliderPose ColliderWorldRotationAndPosition(const Collider& c, const Transform& t, Vec3* origin = nullptr);
/// A collider's world pose: its object's rotation, at its centre.
btTransform ColliderWorldPose(const Collider& c);
/// The same, given the collider's transform.
btTransform ColliderWorldPose(const Collider& c, const Transform& t);
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, const Vec3& scale);
/// Half extents a box shape is built with (each at least the smallest extent Bullet handles well).
Vec3 BoxHalfExtents(const ColliderShape& shape, const Vec3& scale);
/// Sum of the transform versions from `t` up to, not including, `stop`.
uint64_t RelativeVersion(const Transform& t, const Transform* stop);

} // namespace lineup
