// The broadphase keeps one tree per layer: pairs are still found for every layer pair that meets,
// whatever moves, jumps, switches off or changes layer, and queries still reach every layer.
#include "PhysicsFixture.h"

#include "engine/physics/LayerBroadphase.h"

#include <algorithm>
#include <random>
#include <utility>

namespace lineup::testing {
namespace {

class Broadphase : public PhysicsScene
{
protected:
	/// Layers spread over the mask's bits, the highest ones included.
	static constexpr int kLayers[] = {0, 3, 4, 30, 31};

	/// Clears the layers' rows and lets exactly the listed pairs meet (each pair both ways).
	void Meet(std::initializer_list<std::pair<int, int>> pairs)
	{
		for (int l : kLayers)
			project.collides[l] = 0;
		for (int l : kLayers)
			for (int other = 0; other < 32; ++other)
				project.collides[other] &= ~(1u << l);
		for (const auto& [a, b] : pairs)
		{
			project.collides[a] |= 1u << b;
			project.collides[b] |= 1u << a;
		}
		Restart();
	}
};

struct Piece
{
	GameObject* object;
	BoxCollider* box;
	bool fixed;    ///< a static solid that never moves
	Rigidbody* body; ///< a dynamic body, or null
};

TEST_F(Broadphase, TriggerContactsAreExactlyTheOverlapsWhileCollidersMoveJumpAndChangeLayers)
{
	// Layer 0 meets nothing of its own, 4 and 30 meet themselves, 31 meets 4 and 30 only.
	Meet({{0, 3}, {0, 4}, {0, 30}, {3, 3}, {3, 31}, {4, 4}, {4, 31}, {30, 30}, {30, 31}});
	std::mt19937 rng(17);
	auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
	auto chance = [&](float p) { return uniform(0.0f, 1.0f) < p; };
	auto anywhere = [&] { return Vec3(uniform(-4, 4), uniform(-0.5f, 0.5f), uniform(-4, 4)); };

	std::vector<Piece> pieces;
	for (int i = 0; i < 60; ++i)
	{
		const int layer = kLayers[i % 5];
		const bool trigger = i % 3 != 0;
		GameObject& o = Box(std::string("B").append(std::to_string(i)), anywhere(), {uniform(0.3f, 1.8f), uniform(0.3f, 1.8f), uniform(0.3f, 1.8f)}, layer, trigger);
		Piece p{&o, o.GetComponent<BoxCollider>(), !trigger && i % 2 == 0, nullptr};
		if (!trigger && i % 2 == 1 && i < 30)
		{
			// Dynamic, without gravity or turning: they slide where the others push them.
			p.body = &Body(o, false, false);
			p.body->freezeRotationX = p.body->freezeRotationY = p.body->freezeRotationZ = true;
		}
		pieces.push_back(p);
	}

	size_t seen = 0;
	std::vector<std::pair<uint64_t, uint64_t>> last; ///< the pairs the step before reported
	for (int step = 0; step < 200; ++step)
	{
		for (Piece& p : pieces)
		{
			if (p.fixed)
				continue;
			if (p.body != nullptr)
			{
				p.body->SetVelocity({uniform(-6, 6), uniform(-2, 2), uniform(-6, 6)});
				continue;
			}
			Transform& t = p.object->transform();
			if (chance(0.04f))
				t.SetPosition(anywhere()); // a jump clear of its old place
			else if (chance(0.7f))
				t.SetPosition(glm::clamp(t.Position() + Vec3(uniform(-0.3f, 0.3f), uniform(-0.1f, 0.1f), uniform(-0.3f, 0.3f)), Vec3(-5), Vec3(5)));
			if (chance(0.02f))
				p.box->SetEnabled(!p.box->IsEnabled());
			if (chance(0.01f))
				p.object->SetLayer(kLayers[std::uniform_int_distribution<int>(0, 4)(rng)]);
		}
		Steps(1);

		// Every pair with a trigger whose layers meet and whose boxes overlap, and no other; pairs
		// within a hair of touching could go either way and are left out of both lists.
		using Key = std::pair<uint64_t, uint64_t>;
		std::vector<Key> expected;
		std::vector<Key> unsure;
		for (size_t i = 0; i < pieces.size(); ++i)
			for (size_t j = i + 1; j < pieces.size(); ++j)
			{
				const BoxCollider& a = *pieces[i].box;
				const BoxCollider& b = *pieces[j].box;
				if (!a.IsEnabled() || !b.IsEnabled() || !(a.isTrigger || b.isTrigger) || !project.LayersMeet(a.gameObject().Layer(), b.gameObject().Layer()))
					continue;
				const Vec3 gap = glm::abs(a.transform().Position() - b.transform().Position()) - 0.5f * (a.size + b.size);
				const float outside = std::max({gap.x, gap.y, gap.z});
				const Key key = std::minmax(a.PhysicsSerial(), b.PhysicsSerial());
				if (std::abs(outside) < 1e-4f)
					unsure.push_back(key);
				else if (outside < 0.0f)
					expected.push_back(key);
			}
		// In the order of the colliders' serials, each pair once, and begun exactly where the step
		// before did not report it.
		std::vector<Key> all;
		for (const TriggerContact& c : physics().Contacts())
		{
			const Key key{c.a->PhysicsSerial(), c.b->PhysicsSerial()};
			EXPECT_LT(key.first, key.second) << "step " << step;
			if (!all.empty())
			{
				EXPECT_LT(all.back(), key) << "step " << step;
			}
			EXPECT_EQ(c.began, !std::binary_search(last.begin(), last.end(), key)) << "step " << step;
			all.push_back(key);
		}
		last = all;
		std::vector<Key> reported;
		for (const TriggerContact& c : physics().Contacts())
		{
			const Key key = std::minmax(c.a->PhysicsSerial(), c.b->PhysicsSerial());
			if (std::find(unsure.begin(), unsure.end(), key) == unsure.end())
				reported.push_back(key);
		}
		std::sort(expected.begin(), expected.end());
		std::sort(reported.begin(), reported.end());
		ASSERT_EQ(reported, expected) << "step " << step;
		seen += expected.size();
	}
	// The scene is dense enough to hold many overlaps at every step.
	EXPECT_GT(seen, 200u * 10u);
}

TEST_F(Broadphase, QueriesReachEveryLayer)
{
	// One slab per layer, each lower than the last, all under the same column.
	for (size_t i = 0; i < std::size(kLayers); ++i)
		Box(std::string("Slab").append(std::to_string(kLayers[i])), {0, -0.5f - 2.0f * static_cast<float>(i), 0}, {4, 1, 4}, kLayers[i]);
	physics().SyncTransforms();
	for (size_t i = 0; i < std::size(kLayers); ++i)
	{
		const std::string name = std::string("Slab").append(std::to_string(kLayers[i]));
		SCOPED_TRACE(name);
		LayerMask mask;
		mask.bits = 1u << kLayers[i];
		const float top = -2.0f * static_cast<float>(i);
		const auto ray = physics().Raycast({0, 5, 0}, {0, -1, 0}, 100.0f, mask);
		ASSERT_TRUE(ray.has_value());
		EXPECT_EQ(ray->collider->gameObject().Name(), name);
		EXPECT_NEAR(ray->distance, 5.0f - top, 1e-4f);
		const auto sweep = physics().BoxCast({0, 5, 0}, {0.5f, 0.5f, 0.5f}, {0, -1, 0}, kIdentityQuat, 100.0f, mask);
		ASSERT_TRUE(sweep.has_value());
		EXPECT_EQ(sweep->collider->gameObject().Name(), name);
		EXPECT_NEAR(sweep->distance, 4.5f - top, 1e-3f);
	}
	// Every layer at once: the top one.
	const auto any = physics().Raycast({0, 5, 0}, {0, -1, 0}, 100.0f);
	ASSERT_TRUE(any.has_value());
	EXPECT_EQ(any->collider->gameObject().Name(), "Slab0");
}

TEST_F(Broadphase, BodiesMeetWhatTheirLayersMeet)
{
	struct Case
	{
		const char* what;
		int dropped;      ///< layer of the dynamic box dropped from y = 3
		int under;        ///< layer of what lies under it
		bool underMoves;  ///< a dynamic box resting on the ground (else a static slab at y 0..1)
		float expectedY;  ///< where the dropped box's centre comes to rest
	};
	// The ground (layer 3) meets 0, 4 and 30; 4 and 30 meet themselves, 0 does not.
	const Case cases[] = {
		{"lands on a slab its layer meets", 4, 4, false, 1.5f},
		{"falls through a slab its layer does not meet", 0, 31, false, 0.5f},
		{"lands on a body of a layer that meets itself", 30, 30, true, 1.5f},
		{"falls through a body of a layer that does not meet itself", 0, 0, true, 0.5f},
		{"lands on a body of a layer it meets", 0, 4, true, 1.5f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		Meet({{3, 0}, {3, 4}, {3, 30}, {0, 4}, {4, 4}, {30, 30}});
		Ground(20.0f, 3);
		GameObject& under = Box("Under", {0, 0.5f, 0}, {1, 1, 1}, c.under);
		if (c.underMoves)
			Body(under);
		GameObject& dropped = Box("Dropped", {0, 3, 0}, {1, 1, 1}, c.dropped);
		Body(dropped);
		Steps(150);
		EXPECT_NEAR(dropped.transform().Position().y, c.expectedY, 0.05f);
		EXPECT_NEAR(under.transform().Position().y, 0.5f, 0.05f);
	}
}

TEST(LayerBroadphasePairs, AfterEachPassThePairsAreExactlyTheOverlappingFattenedBoxes)
{
	// A model of the fattened boxes beside the broadphase: a box still inside its fattened box keeps
	// it, one that left it gets itself grown by the margin, one clear of it gets itself. Proxies
	// that stand still, creep, step out of their boxes and jump, in two layers that meet.
	LayerBroadphase broadphase;
	std::mt19937 rng(23);
	auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
	struct Model
	{
		btBroadphaseProxy* proxy;
		btVector3 lo, hi;
		btDbvtVolume fat;
	};
	std::vector<Model> models;
	auto boxAt = [&](const btVector3& c, float half, btVector3& lo, btVector3& hi) {
		lo = c - btVector3(half, half, half);
		hi = c + btVector3(half, half, half);
	};
	for (int i = 0; i < 48; ++i)
	{
		Model m{};
		boxAt(btVector3(uniform(-3, 3), 0, uniform(-3, 3)), uniform(0.2f, 0.7f), m.lo, m.hi);
		const int group = i % 2 == 0 ? 1 : 2;
		m.proxy = broadphase.createProxy(m.lo, m.hi, BOX_SHAPE_PROXYTYPE, nullptr, group, 3, nullptr);
		m.fat = btDbvtVolume::FromMM(m.lo, m.hi);
		models.push_back(m);
	}
	size_t overlaps = 0;
	for (int step = 0; step < 300; ++step)
	{
		for (Model& m : models)
		{
			const float roll = uniform(0, 1);
			if (roll < 0.3f)
				continue; // standing: its box is set again unchanged
			btVector3 shift(uniform(-0.04f, 0.04f), 0, uniform(-0.04f, 0.04f));
			if (roll > 0.97f)
				shift = btVector3(uniform(-3, 3), 0, uniform(-3, 3)) - 0.5f * (m.lo + m.hi);
			else if (roll > 0.8f)
				shift *= 4.0f;
			m.lo += shift;
			m.hi += shift;
			btDbvtVolume box = btDbvtVolume::FromMM(m.lo, m.hi);
			if (!Intersect(m.fat, box))
				m.fat = box;
			else if (!m.fat.Contain(box))
			{
				box.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
				m.fat = box;
			}
		}
		for (Model& m : models)
			broadphase.setAabb(m.proxy, m.lo, m.hi, nullptr);
		broadphase.calculateOverlappingPairs(nullptr);

		std::vector<std::pair<int, int>> expected;
		for (size_t i = 0; i < models.size(); ++i)
			for (size_t j = i + 1; j < models.size(); ++j)
				if (Intersect(models[i].fat, models[j].fat))
					expected.emplace_back(models[i].proxy->m_uniqueId, models[j].proxy->m_uniqueId);
		std::vector<std::pair<int, int>> held;
		const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
		for (int k = 0; k < pairs.size(); ++k)
			held.emplace_back(std::minmax(pairs[k].m_pProxy0->m_uniqueId, pairs[k].m_pProxy1->m_uniqueId));
		std::sort(expected.begin(), expected.end());
		std::sort(held.begin(), held.end());
		ASSERT_EQ(held, expected) << "step " << step;
		overlaps += expected.size();
	}
	EXPECT_GT(overlaps, 300u * 20u);
	for (Model& m : models)
		broadphase.destroyProxy(m.proxy, nullptr);
}

/// A batch leaf as the tree's definition sees it.
struct DefinedLeaf
{
	btVector3 centre;
	int id;
};

/// Expects `node` to be the tree over `leaves` as a batch's build defines it: each node splits its
/// leaves at the median of their centres along the axis where they spread widest, ties along it by
/// id, the lower half first.
void ExpectDefinedTree(const btDbvtNode* node, std::vector<DefinedLeaf> leaves, const btDbvtNode* parent, int& checked)
{
	ASSERT_NE(node, nullptr);
	ASSERT_EQ(node->parent, parent);
	++checked;
	if (leaves.size() == 1)
	{
		ASSERT_TRUE(node->isleaf());
		EXPECT_EQ(static_cast<const btBroadphaseProxy*>(node->data)->m_uniqueId, leaves[0].id);
		return;
	}
	ASSERT_TRUE(node->isinternal()) << leaves.size() << " leaves";
	btVector3 lo = leaves[0].centre;
	btVector3 hi = leaves[0].centre;
	for (const DefinedLeaf& l : leaves)
	{
		lo.setMin(l.centre);
		hi.setMax(l.centre);
	}
	const int axis = (hi - lo).maxAxis();
	const auto middle = leaves.begin() + static_cast<std::ptrdiff_t>(leaves.size() / 2);
	std::nth_element(leaves.begin(), middle, leaves.end(), [axis](const DefinedLeaf& a, const DefinedLeaf& b) {
		return a.centre[axis] < b.centre[axis] || (a.centre[axis] == b.centre[axis] && a.id < b.id);
	});
	btDbvtVolume merged = btDbvtVolume::FromMM(btVector3(0, 0, 0), btVector3(0, 0, 0));
	Merge(node->childs[0]->volume, node->childs[1]->volume, merged);
	for (int k = 0; k < 3; ++k)
	{
		EXPECT_EQ(merged.Mins()[k], node->volume.Mins()[k]);
		EXPECT_EQ(merged.Maxs()[k], node->volume.Maxs()[k]);
	}
	ExpectDefinedTree(node->childs[0], std::vector<DefinedLeaf>(leaves.begin(), middle), node, checked);
	ExpectDefinedTree(node->childs[1], std::vector<DefinedLeaf>(middle, leaves.end()), node, checked);
}

TEST(LayerBroadphaseBatch, BuildsEachLayersTreeAsDefinedAndFindsItsPairs)
{
	// Boxes in rows and columns (equal centres along whole axes, as a cell map's cubes), boxes
	// scattered around zero (negative coordinates, centres at -0 and +0), and several layers in one
	// batch, coming mixed, beside a proxy each layer already held.
	struct Case
	{
		const char* name;
		int count;
		bool grid;
		int layers;
		bool held;
	};
	const Case cases[] = {
		{"grid of one layer", 37 * 29, true, 1, false},
		{"grid beside a held proxy", 16 * 16, true, 1, true},
		{"scattered, three layers mixed", 700, false, 3, false},
		{"scattered beside held proxies", 333, false, 2, true},
		{"two boxes", 2, false, 1, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		LayerBroadphase broadphase;
		std::mt19937 rng(5);
		auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
		// Layer l's group is 1 << 3 l; the batch's layers meet only the hub's layer (30), so no two of
		// the batch's proxies pair, and the hub (a box around the origin) meets them all.
		auto group = [](int layer) { return 1 << (3 * layer); };
		constexpr int kHub = 1 << 30;
		int all = 0;
		for (int l = 0; l < c.layers; ++l)
			all |= group(l);
		btBroadphaseProxy* hub = broadphase.createProxy(btVector3(-2, -2, -2), btVector3(2, 2, 2), BOX_SHAPE_PROXYTYPE, nullptr, kHub, all, nullptr);
		std::vector<btBroadphaseProxy*> made;
		std::vector<btBroadphaseProxy*> held;
		if (c.held)
			for (int l = 0; l < c.layers; ++l)
			{
				held.push_back(broadphase.createProxy(btVector3(-1, -1, -1), btVector3(1, 1, 1), BOX_SHAPE_PROXYTYPE, nullptr, group(l), kHub, nullptr));
				made.push_back(held.back());
			}
		std::vector<std::vector<DefinedLeaf>> expected(static_cast<size_t>(c.layers));
		broadphase.batch = true;
		for (int i = 0; i < c.count; ++i)
		{
			btVector3 centre;
			if (c.grid)
				centre = btVector3(static_cast<float>(i % 37) - 18.0f, 0.5f, static_cast<float>(i / 37) * 2.0f - 8.0f);
			else
			{
				centre = i == 0 ? btVector3(0, 0, 0) : btVector3(uniform(-5, 5), uniform(-1, 1), uniform(-5, 5));
				if (i % 7 == 0)
					centre.setX(i % 14 == 0 ? -0.0f : 0.0f);
			}
			const float half = c.grid ? 0.5f : uniform(0.1f, 0.8f);
			const btVector3 lo = centre - btVector3(half, half, half);
			const btVector3 hi = centre + btVector3(half, half, half);
			const int layer = static_cast<int>(rng() % static_cast<unsigned>(c.layers));
			btBroadphaseProxy* proxy = broadphase.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, group(layer), kHub, nullptr);
			made.push_back(proxy);
			expected[static_cast<size_t>(layer)].push_back({btDbvtVolume::FromMM(lo, hi).Center(), proxy->m_uniqueId});
		}
		broadphase.batch = false;
		broadphase.FinishBatch();

		int checked = 0;
		int layersUsed = 0;
		for (int l = 0; l < c.layers; ++l)
		{
			SCOPED_TRACE(l);
			const std::vector<DefinedLeaf>& leaves = expected[static_cast<size_t>(l)];
			if (leaves.empty())
				continue;
			++layersUsed;
			const btDbvt& tree = broadphase.Tree(3 * l);
			EXPECT_EQ(tree.m_leaves, static_cast<int>(leaves.size()) + (c.held ? 1 : 0));
			const btDbvtNode* root = tree.m_root;
			if (c.held)
			{
				// The layer's tree keeps what it held beside the batch's.
				ASSERT_TRUE(root->isinternal());
				EXPECT_EQ(root->childs[0]->data, held[static_cast<size_t>(l)]);
				ExpectDefinedTree(root->childs[1], leaves, root, checked);
			}
			else
				ExpectDefinedTree(root, leaves, nullptr, checked);
		}
		EXPECT_EQ(checked, 2 * c.count - layersUsed);
		// The pairs are the hub's with every box it overlaps.
		std::vector<std::pair<int, int>> expectedPairs;
		for (btBroadphaseProxy* p : made)
			if (TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, hub->m_aabbMin, hub->m_aabbMax))
				expectedPairs.emplace_back(std::minmax(p->m_uniqueId, hub->m_uniqueId));
		std::vector<std::pair<int, int>> pairs;
		const btBroadphasePairArray& found = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
		for (int k = 0; k < found.size(); ++k)
			pairs.emplace_back(std::minmax(found[k].m_pProxy0->m_uniqueId, found[k].m_pProxy1->m_uniqueId));
		std::sort(expectedPairs.begin(), expectedPairs.end());
		std::sort(pairs.begin(), pairs.end());
		EXPECT_FALSE(expectedPairs.empty());
		EXPECT_EQ(pairs, expectedPairs);
		for (btBroadphaseProxy* p : made)
			broadphase.destroyProxy(p, nullptr);
		broadphase.destroyProxy(hub, nullptr);
	}
}

} // namespace
} // namespace lineup::testing
