#pragma once
// Bullet broadphase with one bounding-volume tree per collision group. Engine-internal: only
// engine/physics sources include this header.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace lineup {

/// A proxy of LayerBroadphase: its leaf in the tree of its layer.
struct LayerProxy : btBroadphaseProxy
{
	using btBroadphaseProxy::btBroadphaseProxy;
	btDbvtNode* leaf = nullptr;
	int tree = 0; ///< the layer: the bit of its collision group
	/// The pair pass its leaf last changed before (LayerBroadphase::mPass then): pairs of two
	/// proxies whose leaves stood still since the last pass overlap as they did. In the room the
	/// layout leaves after `tree`.
	uint32_t leafChangedAt = 0;
	/// Whatever the broadphase's user keeps of the proxy's object for passes over the pairs, beside
	/// the proxy such a pass reads first (null unless the user sets it). Never read here.
	const void* userData = nullptr;
};

/// Keeps the proxies of each layer in a tree of their own; a proxy's collision group is its layer's
/// bit, its mask the layers it meets. A proxy that leaves its fattened box looks for new pairs only
/// in the trees of the layers its mask accepts, so layers that never meet never visit each other: a
/// crowd of followers whose layer meets only the ground costs one ground lookup per follower, not a
/// walk through every follower packed around it.
///
/// Pairs are those of Bullet's own dynamic tree broadphase: a pair is added when the fattened
/// boxes (the box grown by `gDbvtMargin` when the proxy leaves it) first overlap, passed through the
/// pair cache's filter, and removed at the next `calculateOverlappingPairs` once the fattened
/// boxes are apart.
class LayerBroadphase final : public btBroadphaseInterface
{
public:
	LayerBroadphase() = default;
	~LayerBroadphase() override;
	LayerBroadphase(const LayerBroadphase&) = delete;
	LayerBroadphase& operator=(const LayerBroadphase&) = delete;

	btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr, int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
	void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
	void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
	void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
	void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
	void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
	/// Removes the pairs whose fattened boxes no longer overlap; new pairs were added as proxies moved.
	void calculateOverlappingPairs(btDispatcher* dispatcher) override;
	btOverlappingPairCache* getOverlappingPairCache() override { return &mPairs; }
	const btOverlappingPairCache* getOverlappingPairCache() const override { return &mPairs; }
	void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
	void printStats() override {}

	static constexpr int kLayers = 32;

	/// While set, `createProxy` makes proxies whose leaves and pairs wait for `FinishBatch`: from the
	/// first such proxy until then, nothing may use the broadphase but `createProxy`. Only for
	/// proxies the pair cache's filter never pairs with each other (static colliders that are not
	/// triggers), as no pair is looked for within the batch.
	bool batch = false;
	/// Builds the batch's leaves into their layers' trees, one top-down build for each layer instead
	/// of one insertion each, and adds their pairs with every other proxy by one tree-against-tree
	/// pass for each layer they meet (for the 66,000 cubes of a cell map this was most of the cost
	/// of making them). Does nothing when the batch is empty.
	void FinishBatch();

	/// Room for `pairs` pairs in the pair cache, its list and its hash table, so that pairs added
	/// up to that count grow neither. The pairs held keep their order.
	void ReservePairs(int pairs);
	int PairCapacity() const { return mPairs.getOverlappingPairArray().capacity(); }
	/// Counts the broadphase's additions and removals of pairs (a pair offered to the cache counts
	/// whether or not its filter takes it): while it stays the same, the pair list holds the same
	/// pairs in the same order. Pairs are added and removed only through this broadphase.
	uint64_t PairEdits() const { return mPairEdits; }
	/// The tree of a layer's proxies (for tests of its shape).
	const btDbvt& Tree(int layer) const { return mTrees[layer]; }

private:
	/// Adds the pairs of `proxy` with every proxy of an accepted group whose fattened box overlaps.
	void FindPairs(LayerProxy& proxy);

	btDbvt mTrees[kLayers];
	btHashedOverlappingPairCache mPairs;
	btNodeStack mStack; ///< scratch of box and ray tests
	std::vector<LayerProxy*> mBatch; ///< made while `batch` was set, waiting for FinishBatch
	uint32_t mChanged = 0; ///< trees changed since the last pair pass, one bit each
	uint32_t mPass = 1;    ///< pair passes that removed pairs, plus one (wraps: then a pair is only tested once more)
	int mNextId = 0;
	uint64_t mPairEdits = 0;
	bool mNeedCleanup = false;
};

} // namespace lineup
