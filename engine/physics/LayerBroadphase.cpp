#include "engine/physics/LayerBroadphase.h"

#include <algorithm>
#include <cassert>
#include <bit>
#include <new>

namespace lineup {

// The pass mark sits in padding: the proxy's block, and with it every later address the pool
// hands out, stays as it was.
static_assert(sizeof(LayerProxy) == ((sizeof(btBroadphaseProxy) + sizeof(btDbvtNode*) + sizeof(int) + sizeof(uint32_t) + sizeof(void*) + 15) / 16) * 16);

namespace {

/// Offers the pair cache each leaf whose box overlaps the moving proxy's leaf.
struct PairFinder : btDbvt::ICollide
{
	btOverlappingPairCache* pairs = nullptr;
	uint64_t* edits = nullptr; ///< LayerBroadphase::mPairEdits

	void Process(const btDbvtNode* a, const btDbvtNode* b) override
	{
		if (a == b)
			return;
		auto* pa = static_cast<btBroadphaseProxy*>(a->data);
		auto* pb = static_cast<btBroadphaseProxy*>(b->data);
		if (pa->m_uniqueId > pb->m_uniqueId)
			std::swap(pa, pb);
		// Most leaves a moving proxy meets are those it is paired with already (its ground, at every
		// step): adding such a pair again changes nothing, so its filter, which reads both objects,
		// is asked only for pairs the cache does not hold.
		if (pairs->findPair(pa, pb) != nullptr)
			return;
		++*edits;
		pairs->addOverlappingPair(pa, pb);
	}
};

bool SameBox(const btVector3& min0, const btVector3& max0, const btVector3& min1, const btVector3& max1)
{
	return min0.x() == min1.x() && min0.y() == min1.y() && min0.z() == min1.z() && max0.x() == max1.x() && max0.y() == max1.y() && max0.z() == max1.z();
}

/// Hands every leaf a box or ray test reaches to Bullet's callback.
struct LeafVisitor : btDbvt::ICollide
{
	btBroadphaseAabbCallback& callback;

	explicit LeafVisitor(btBroadphaseAabbCallback& c) : callback(c) {}
	void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

/// A batch leaf as the top-down build sorts it: for each axis, its place along it (its centre there,
/// as an integer that orders as the floats do, then its proxy's id, which breaks ties so that the
/// tree does not depend on the leaves' order), so each comparison of the build is one of integers.
struct BuildLeaf
{
	uint64_t key[3];
	btDbvtNode* node;
};

/// `f` as an integer that orders as the floats do (NaN aside); both zeros are the same.
uint32_t OrderedBits(float f)
{
	if (f == 0.0f)
		f = 0.0f;
	const uint32_t u = std::bit_cast<uint32_t>(f);
	return (u & 0x80000000u) != 0 ? ~u : u | 0x80000000u;
}

float FromOrderedBits(uint32_t u) { return std::bit_cast<float>((u & 0x80000000u) != 0 ? u & 0x7fffffffu : ~u); }

/// A leaf's place along an axis: its centre's coordinate there, then the id (positive).
uint64_t PlaceKey(float coordinate, int id) { return uint64_t(OrderedBits(coordinate)) << 32 | static_cast<uint32_t>(id); }

// Nodes are Bullet's own allocation, as btDbvt makes them: it frees them one by one later.
btDbvtNode* NewNode(btDbvtNode* parent)
{
	auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
	node->parent = parent;
	node->childs[0] = nullptr;
	node->childs[1] = nullptr;
	return node;
}

/// Builds a tree over [first, last) (at least one leaf): each node splits its leaves at the median
/// of their centres along the axis where the centres spread widest (the first such axis), ties in
/// that order by id. Returns its root.
btDbvtNode* BuildTopDown(BuildLeaf* first, BuildLeaf* last, btDbvtNode* parent)
{
	if (last - first == 1)
	{
		first->node->parent = parent;
		return first->node;
	}
	uint64_t lo[3] = {first->key[0], first->key[1], first->key[2]};
	uint64_t hi[3] = {lo[0], lo[1], lo[2]};
	for (const BuildLeaf* l = first + 1; l != last; ++l)
		for (int k = 0; k < 3; ++k)
		{
			lo[k] = std::min(lo[k], l->key[k]);
			hi[k] = std::max(hi[k], l->key[k]);
		}
	// The spread in floats, as the centres' own difference.
	float spread[3];
	for (int k = 0; k < 3; ++k)
		spread[k] = FromOrderedBits(static_cast<uint32_t>(hi[k] >> 32)) - FromOrderedBits(static_cast<uint32_t>(lo[k] >> 32));
	const int axis = spread[0] < spread[1] ? (spread[1] < spread[2] ? 2 : 1) : (spread[0] < spread[2] ? 2 : 0);
	BuildLeaf* middle = first + (last - first) / 2;
	std::nth_element(first, middle, last, [axis](const BuildLeaf& a, const BuildLeaf& b) { return a.key[axis] < b.key[axis]; });
	btDbvtNode* node = NewNode(parent);
	node->childs[0] = BuildTopDown(first, middle, node);
	node->childs[1] = BuildTopDown(middle, last, node);
	Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
	return node;
}

} // namespace

LayerBroadphase::~LayerBroadphase() = default;

void LayerBroadphase::FinishBatch()
{
	if (mBatch.empty())
		return;
	// Layer by layer, a mask each (a layer's proxies share one); in the order they came within. A
	// batch is mostly of one layer, so already in that order.
	auto before = [](const LayerProxy* a, const LayerProxy* b) {
		return a->tree < b->tree || (a->tree == b->tree && a->m_collisionFilterMask < b->m_collisionFilterMask);
	};
	if (!std::is_sorted(mBatch.begin(), mBatch.end(), before))
		std::stable_sort(mBatch.begin(), mBatch.end(), before);
	std::vector<BuildLeaf> leaves;
	leaves.reserve(mBatch.size());
	PairFinder finder;
	finder.pairs = &mPairs;
	finder.edits = &mPairEdits;
	for (size_t from = 0; from < mBatch.size();)
	{
		const int tree = mBatch[from]->tree;
		const int mask = mBatch[from]->m_collisionFilterMask;
		leaves.clear();
		size_t to = from;
		for (; to < mBatch.size() && mBatch[to]->tree == tree && mBatch[to]->m_collisionFilterMask == mask; ++to)
		{
			LayerProxy* p = mBatch[to];
			p->leaf = NewNode(nullptr);
			p->leaf->volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
			p->leaf->data = p;
			p->leafChangedAt = mPass;
			const btVector3 center = p->leaf->volume.Center();
			leaves.push_back({{PlaceKey(center.x(), p->m_uniqueId), PlaceKey(center.y(), p->m_uniqueId), PlaceKey(center.z(), p->m_uniqueId)}, p->leaf});
		}
		btDbvtNode* root = BuildTopDown(leaves.data(), leaves.data() + leaves.size(), nullptr);
		// Pairs with the proxies already in the trees of the layers these meet (as FindPairs looks).
		for (uint32_t bits = static_cast<uint32_t>(mask); bits != 0; bits &= bits - 1)
		{
			btDbvt& other = mTrees[std::countr_zero(bits)];
			if (other.m_root != nullptr)
				other.collideTT(root, other.m_root, finder);
		}
		// The batch's tree beside what the layer's tree held (its ground, an earlier batch).
		btDbvt& own = mTrees[tree];
		if (own.m_root == nullptr)
			own.m_root = root;
		else
		{
			btDbvtNode* top = NewNode(nullptr);
			top->childs[0] = own.m_root;
			top->childs[1] = root;
			own.m_root->parent = top;
			root->parent = top;
			Merge(top->childs[0]->volume, top->childs[1]->volume, top->volume);
			own.m_root = top;
		}
		own.m_leaves += static_cast<int>(to - from);
		mChanged |= uint32_t(1) << tree;
		from = to;
	}
	mBatch.clear();
}

void LayerBroadphase::FindPairs(LayerProxy& proxy)
{
	PairFinder finder;
	finder.pairs = &mPairs;
	finder.edits = &mPairEdits;
	// A pair needs each side's group in the other's mask; the pair cache's filter checks both ways,
	// so only the trees of the groups this proxy accepts can hold one.
	for (uint32_t bits = static_cast<uint32_t>(proxy.m_collisionFilterMask); bits != 0; bits &= bits - 1)
	{
		btDbvt& tree = mTrees[std::countr_zero(bits)];
		if (tree.m_root != nullptr)
			tree.collideTTpersistentStack(tree.m_root, proxy.leaf, finder);
	}
}

btBroadphaseProxy* LayerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* userPtr, int collisionFilterGroup, int collisionFilterMask, btDispatcher*)
{
	// Every object enters the world with its layer's bit as its group (PhysicsWorld::Impl::GroupOf).
	assert(std::has_single_bit(static_cast<uint32_t>(collisionFilterGroup)));
	auto* proxy = new (btAlignedAlloc(sizeof(LayerProxy), 16)) LayerProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
	proxy->m_uniqueId = ++mNextId;
	proxy->tree = std::countr_zero(static_cast<uint32_t>(collisionFilterGroup)) % kLayers;
	if (batch)
	{
		mBatch.push_back(proxy);
		return proxy;
	}
	proxy->leaf = mTrees[proxy->tree].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
	proxy->leafChangedAt = mPass;
	mChanged |= uint32_t(1) << proxy->tree;
	FindPairs(*proxy);
	return proxy;
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher)
{
	auto* proxy = static_cast<LayerProxy*>(absProxy);
	mTrees[proxy->tree].remove(proxy->leaf);
	mChanged |= uint32_t(1) << proxy->tree;
	++mPairEdits;
	mPairs.removeOverlappingPairsContainingProxy(proxy, dispatcher);
	proxy->~LayerProxy();
	btAlignedFree(proxy);
}

void LayerBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher*)
{
	auto* proxy = static_cast<LayerProxy*>(absProxy);
	// The same box again (a trigger standing still is refreshed at every step): its leaf was made to
	// hold it when it was set, so nothing would change.
	if (SameBox(proxy->m_aabbMin, proxy->m_aabbMax, aabbMin, aabbMax))
		return;
	proxy->m_aabbMin = aabbMin;
	proxy->m_aabbMax = aabbMax;
	btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
	btDbvt& tree = mTrees[proxy->tree];
	// As Bullet's own tree broadphase: a box still inside its leaf changes nothing; one that left it
	// gets a leaf grown by the margin, one that jumped clear of it the exact box.
	if (Intersect(proxy->leaf->volume, box))
	{
		if (!tree.update(proxy->leaf, box, btVector3(0, 0, 0), gDbvtMargin))
			return;
	}
	else
		tree.update(proxy->leaf, box);
	mChanged |= uint32_t(1) << proxy->tree;
	mNeedCleanup = true;
	proxy->leafChangedAt = mPass;
	FindPairs(*proxy);
}

void LayerBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const
{
	aabbMin = proxy->m_aabbMin;
	aabbMax = proxy->m_aabbMax;
}

void LayerBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin, const btVector3& aabbMax)
{
	LeafVisitor visitor(rayCallback);
	for (btDbvt& tree : mTrees)
		if (tree.m_root != nullptr)
			tree.rayTestInternal(tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax, mStack, visitor);
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback)
{
	LeafVisitor visitor(callback);
	const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
	for (btDbvt& tree : mTrees)
		if (tree.m_root != nullptr)
			tree.collideTVNoStackAlloc(tree.m_root, bounds, mStack, visitor);
}

void LayerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher)
{
	// One leaf of each changed tree is put back in its best place per pass, as Bullet does for its
	// moving set, so trees of moving proxies do not degrade.
	for (uint32_t bits = mChanged; bits != 0; bits &= bits - 1)
		mTrees[std::countr_zero(bits)].optimizeIncremental(1);
	mChanged = 0;
	if (!mNeedCleanup)
		return;
	mNeedCleanup = false;
	btBroadphasePairArray& pairs = mPairs.getOverlappingPairArray();
	for (int i = 0; i < pairs.size();)
	{
		auto* a = static_cast<LayerProxy*>(pairs[i].m_pProxy0);
		auto* b = static_cast<LayerProxy*>(pairs[i].m_pProxy1);
		// A pair overlapped when it was made and at the last pass; only a changed leaf can part it.
		if ((a->leafChangedAt != mPass && b->leafChangedAt != mPass) || Intersect(a->leaf->volume, b->leaf->volume))
			++i;
		else
		{
			++mPairEdits;
			mPairs.removeOverlappingPair(a, b, dispatcher); // the last pair takes its place
		}
	}
	++mPass;
}

void LayerBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const
{
	bool any = false;
	aabbMin = aabbMax = btVector3(0, 0, 0);
	for (const btDbvt& tree : mTrees)
	{
		if (tree.m_root == nullptr)
			continue;
		const btDbvtVolume& v = tree.m_root->volume;
		if (!any)
		{
			aabbMin = v.Mins();
			aabbMax = v.Maxs();
			any = true;
			continue;
		}
		aabbMin.setMin(v.Mins());
		aabbMax.setMax(v.Maxs());
	}
}

void LayerBroadphase::ReservePairs(int pairs)
{
	btBroadphasePairArray& list = mPairs.getOverlappingPairArray();
	if (list.capacity() >= pairs)
		return;
	// Bullet's cache grows its hash table only as it adds a pair: the room is made by adding
	// placeholder pairs and removing them again, the last first, so that no pair held moves. Their
	// proxies' ids are negative, which no proxy of ours has, and no filter sees them.
	const int extra = pairs - list.size();
	std::vector<btBroadphaseProxy> placeholders(static_cast<size_t>(extra) + 1);
	for (size_t i = 0; i < placeholders.size(); ++i)
	{
		placeholders[i].m_uniqueId = -1 - static_cast<int>(i);
		placeholders[i].m_collisionFilterGroup = -1;
		placeholders[i].m_collisionFilterMask = -1;
	}
	++mPairEdits;
	btOverlapFilterCallback* filter = mPairs.getOverlapFilterCallback();
	mPairs.setOverlapFilterCallback(nullptr);
	for (int i = 1; i <= extra; ++i)
		mPairs.addOverlappingPair(&placeholders[0], &placeholders[static_cast<size_t>(i)]);
	for (int i = extra; i >= 1; --i)
		mPairs.removeOverlappingPair(&placeholders[0], &placeholders[static_cast<size_t>(i)], nullptr);
	mPairs.setOverlapFilterCallback(filter);
}

} // namespace lineup
