#include "engine/physics/LayerBroadphase.h"

#include <algorithm>
#include <cassert>
#include <bit>
#include <new>

namespace lineup {

namespace {

/// Offers the pair cache each leaf whose box overlaps the moving proxy's leaf.
struct PairFinder : btDbvt::ICollide
{
	btOverlappingPairCache* pairs = nullptr;

	void Process(const btDbvtNode* a, const btDbvtNode* b) override
	{
		if (a == b)
			return;
		auto* pa = static_cast<btBroadphaseProxy*>(a->data);
		auto* pb = static_cast<btBroadphaseProxy*>(b->data);
		if (pa->m_uniqueId > pb->m_uniqueId)
			std::swap(pa, pb);
		pairs->addOverlappingPair(pa, pb);
	}
};

/// Hands every leaf a box or ray test reaches to Bullet's callback.
struct LeafVisitor : btDbvt::ICollide
{
	btBroadphaseAabbCallback& callback;

	explicit LeafVisitor(btBroadphaseAabbCallback& c) : callback(c) {}
	void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

} // namespace

LayerBroadphase::~LayerBroadphase() = default;

void LayerBroadphase::FindPairs(LayerProxy& proxy)
{
	PairFinder finder;
	finder.pairs = &mPairs;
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
	proxy->leaf = mTrees[proxy->tree].insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
	mChanged |= uint32_t(1) << proxy->tree;
	FindPairs(*proxy);
	return proxy;
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher)
{
	auto* proxy = static_cast<LayerProxy*>(absProxy);
	mTrees[proxy->tree].remove(proxy->leaf);
	mChanged |= uint32_t(1) << proxy->tree;
	mPairs.removeOverlappingPairsContainingProxy(proxy, dispatcher);
	proxy->~LayerProxy();
	btAlignedFree(proxy);
}

void LayerBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher*)
{
	auto* proxy = static_cast<LayerProxy*>(absProxy);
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
		if (Intersect(a->leaf->volume, b->leaf->volume))
			++i;
		else
			mPairs.removeOverlappingPair(a, b, dispatcher); // the last pair takes its place
	}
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

} // namespace lineup
