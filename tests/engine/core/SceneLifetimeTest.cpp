// Freeing objects: creation order kept across frees (in any order, trees of any size), batch clears
// of many roots, objects already queued for the end of the frame inside a cleared tree, components
// freed before their Start, and destroy hooks that change the dying tree or destroy more.
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lineup {
namespace {

/// Counts its hooks into a shared journal by object name.
class Hooks : public Component
{
public:
	std::vector<std::string>* journal = nullptr;
	void Start() override { Note("Start"); }
	void Update() override { Note("Update"); }
	void OnDestroy() override { Note("OnDestroy"); }

private:
	void Note(const char* what)
	{
		if (journal != nullptr)
			journal->push_back(gameObject().Name() + " " + what);
	}
};

struct SceneLifetime : testing::Test
{
	World world{ProjectSettings::Defaults()};
	std::vector<std::string> journal;

	GameObject& Make(const std::string& name, GameObject* parent = nullptr)
	{
		GameObject& o = world.scene().CreateObject(name, parent);
		o.AddComponent<Hooks>().journal = &journal;
		return o;
	}
	std::vector<std::string> Names()
	{
		std::vector<std::string> out;
		for (const GameObject* o : world.scene().Objects())
			out.push_back(o->Name());
		return out;
	}
	size_t Count(const std::string& line) const { return static_cast<size_t>(std::count(journal.begin(), journal.end(), line)); }
};

TEST_F(SceneLifetime, FreesKeepCreationOrderForListsAndHooks)
{
	for (const char* n : {"A", "B", "C", "D", "E"})
		Make(n);
	world.Frame(1.0f / 60.0f);
	world.scene().Destroy(*world.scene().FindRoot("B"));
	world.scene().DestroyImmediate(*world.scene().FindRoot("D"));
	world.Frame(1.0f / 60.0f);
	Make("F");
	journal.clear();
	world.Frame(1.0f / 60.0f);
	EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "E", "F"}));
	EXPECT_EQ(journal, (std::vector<std::string>{"F Start", "A Update", "C Update", "E Update", "F Update"}));
}

TEST_F(SceneLifetime, FreesAndSwitchesFindTheirPlacesInAnyOrderAndSpacing)
{
	// Trees of 1 to 9 components on the root and up to two children of their own, so serials lie
	// unevenly apart: each free or switch finds its place in the creation-order lists near the last
	// one found (ahead or behind, a few places away or many) or far from it.
	constexpr int kRoots = 60;
	struct Order
	{
		const char* name;
		int (*at)(int i); // the i-th root to go
	};
	const Order orders[] = {
		{"forwards", [](int i) { return i; }},
		{"backwards", [](int i) { return kRoots - 1 - i; }},
		{"every seventh", [](int i) { return (i * 7) % kRoots; }},
		{"scattered", [](int i) { return (i * 37 + 11) % kRoots; }},
	};
	for (const Order& order : orders)
	{
		SCOPED_TRACE(order.name);
		std::vector<GameObject*> roots;
		for (int r = 0; r < kRoots; ++r)
		{
			const std::string name = "R" + std::to_string(r);
			GameObject& root = world.scene().CreateObject(name);
			for (int k = 0; k < (r * 5) % 9 + 1; ++k)
				root.AddComponent<Hooks>().journal = &journal;
			for (int c = 0; c < r % 3; ++c)
			{
				GameObject& child = world.scene().CreateObject(name + "c" + std::to_string(c), &root);
				for (int k = 0; k < (r + c) % 4 + 1; ++k)
					child.AddComponent<Hooks>().journal = &journal;
			}
			roots.push_back(&root);
		}
		world.Frame(1.0f / 60.0f);
		// Half the roots go, a quarter at the end of the frame and a quarter at once, with objects
		// made between; of every fifth root left, the first component is switched off.
		std::vector<bool> gone(kRoots, false);
		for (int i = 0; i < kRoots / 4; ++i)
		{
			gone[static_cast<size_t>(order.at(i))] = true;
			world.scene().Destroy(*roots[static_cast<size_t>(order.at(i))]);
		}
		world.Frame(1.0f / 60.0f);
		for (int j = 0; j < 5; ++j)
			Make("N" + std::to_string(j));
		for (int i = kRoots / 4; i < kRoots / 2; ++i)
		{
			gone[static_cast<size_t>(order.at(i))] = true;
			world.scene().DestroyImmediate(*roots[static_cast<size_t>(order.at(i))]);
		}
		for (int i = kRoots / 2; i < kRoots; i += 5)
			if (!gone[static_cast<size_t>(order.at(i))])
				roots[static_cast<size_t>(order.at(i))]->Components().front()->SetEnabled(false);
		journal.clear();
		world.Frame(1.0f / 60.0f);

		// What is left, in creation order, and the updates of its enabled components, in that order.
		std::vector<std::string> names;
		std::vector<std::string> updates;
		for (int r = 0; r < kRoots; ++r)
		{
			if (gone[static_cast<size_t>(r)])
				continue;
			const GameObject& root = *roots[static_cast<size_t>(r)];
			std::vector<const GameObject*> tree{&root};
			for (const Transform* child : root.transform().Children())
				tree.push_back(&child->Owner());
			for (const GameObject* o : tree)
			{
				names.push_back(o->Name());
				for (const auto& c : o->Components())
					if (c->IsEnabled())
						updates.push_back(o->Name() + " Update");
			}
		}
		for (int j = 0; j < 5; ++j)
		{
			names.push_back("N" + std::to_string(j));
			updates.push_back("N" + std::to_string(j) + " Update");
		}
		EXPECT_EQ(Names(), names);
		std::vector<std::string> seen;
		std::copy_if(journal.begin(), journal.end(), std::back_inserter(seen), [](const std::string& line) { return line.ends_with(" Update"); });
		EXPECT_EQ(seen, updates);
		world.scene().DestroyAllExceptPersistent();
		EXPECT_EQ(world.scene().Slots().LiveCount(), 0u);
	}
}

TEST_F(SceneLifetime, ClearingManyRootsFreesEachTreeOnceAndKeepsPersistentOnes)
{
	GameObject& keep = Make("Keep");
	keep.SetPersistent(true);
	std::vector<GameObject*> roots;
	for (int i = 0; i < 300; ++i)
	{
		roots.push_back(&Make("Root"));
		Make("Child", roots.back());
	}
	world.Frame(1.0f / 60.0f);
	// Queued for the end of the frame, then freed with their trees before it comes.
	world.scene().Destroy(*roots[7]->Children().front());
	world.scene().Destroy(*roots[8]);
	world.scene().DestroyAllExceptPersistent();
	world.Frame(1.0f / 60.0f);

	EXPECT_EQ(Names(), std::vector<std::string>{"Keep"});
	EXPECT_EQ(world.scene().ComponentsInOrder().size(), 1u);
	// The object and its component are the only live slots left.
	EXPECT_EQ(world.scene().Slots().LiveCount(), 2u);
	EXPECT_EQ(Count("Root OnDestroy"), 300u);
	EXPECT_EQ(Count("Child OnDestroy"), 300u);
}

TEST_F(SceneLifetime, AComponentFreedBeforeItsStartNeverStarts)
{
	GameObject& gone = Make("Gone");
	Make("Stays");
	world.scene().DestroyImmediate(gone);
	GameObject& later = Make("Later");
	world.scene().Destroy(later);
	world.Frame(1.0f / 60.0f);
	world.Frame(1.0f / 60.0f);
	EXPECT_EQ(Count("Stays Start"), 1u);
	EXPECT_EQ(Count("Gone Start"), 0u);
	EXPECT_EQ(Count("Later Start"), 0u);
	EXPECT_EQ(Names(), std::vector<std::string>{"Stays"});
}

/// Runs `onStart` from its Start and `onDestroy` from its OnDestroy (the hooks that change the scene
/// while it starts objects or tears a tree down).
class HookCall : public Component
{
public:
	std::function<void(HookCall&)> onStart;
	std::function<void(HookCall&)> onDestroy;
	void Start() override
	{
		if (onStart)
			onStart(*this);
	}
	void OnDestroy() override
	{
		if (onDestroy)
			onDestroy(*this);
	}
};

TEST_F(SceneLifetime, AStartThatFreesOrDestroysOthersWaitingForTheirStartSkipsThem)
{
	// Made in one frame, so all wait in one batch of Starts: the first one's Start frees the next
	// tree at once and destroys the one after, whose Starts are then never run (nor read once freed).
	GameObject* freed = nullptr;
	GameObject* destroyed = nullptr;
	world.scene().CreateObject("First").AddComponent<HookCall>().onStart = [&](HookCall& self) {
		self.scene().DestroyImmediate(*freed);
		self.scene().Destroy(*destroyed);
	};
	freed = &Make("Freed");
	Make("FreedChild", freed);
	destroyed = &Make("Destroyed");
	Make("Stays");
	world.Frame(1.0f / 60.0f);
	EXPECT_EQ(Count("Freed Start"), 0u);
	EXPECT_EQ(Count("FreedChild Start"), 0u);
	EXPECT_EQ(Count("Destroyed Start"), 0u);
	EXPECT_EQ(Count("Stays Start"), 1u);
	EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Stays"}));
}

/// Journals its Awake and OnEnable; the next one to wake after `onFirstAwake` is set runs it once
/// (a clone copies no std::function, so the hook lives here).
class Waker : public Component
{
public:
	static inline std::vector<std::string>* journal = nullptr;
	static inline std::function<void(Waker&)> onFirstAwake;
	void Awake() override
	{
		journal->push_back(gameObject().Name() + " Awake");
		if (onFirstAwake)
			std::exchange(onFirstAwake, nullptr)(*this);
	}
	void OnEnable() override { journal->push_back(gameObject().Name() + " OnEnable"); }
};

TEST_F(SceneLifetime, AnAwakeThatFreesPartsOfItsOwnCloneLeavesThemUnwoken)
{
	// The clone's first Awake frees a later part of the same copy at once, then loose components
	// take the freed memory (the block pool hands the last freed block out first) and new objects
	// the freed slots: the wake passes must skip the freed part's components and wake the new ones
	// once, through their own creation.
	GameObject& proto = world.scene().CreateObject("Root");
	GameObject& part = world.scene().CreateObject("Part", &proto);
	GameObject& tail = world.scene().CreateObject("Tail", &proto);
	Waker::journal = &journal;
	proto.AddComponent<Waker>();
	part.AddComponent<Waker>();
	part.AddComponent<Waker>();
	tail.AddComponent<Waker>();
	for (const bool refill : {false, true})
	{
		SCOPED_TRACE(refill ? "freed slots taken again" : "freed slots left");
		journal.clear();
		std::vector<std::unique_ptr<Waker>> loose;
		Waker::onFirstAwake = [this, refill, &loose](Waker& self) {
			self.scene().DestroyImmediate(*self.gameObject().FindByPath("Part"));
			if (!refill)
				return;
			// Blocks of the freed components' size, handed out again at once: read as the freed
			// parts, these would be woken without an object.
			for (int i = 0; i < 2; ++i)
				loose.push_back(std::make_unique<Waker>());
			for (int i = 0; i < 3; ++i)
				world.scene().CreateObject("New").AddComponent<Waker>();
		};
		GameObject& copy = world.scene().Clone(proto, Vec3(0.0f), Quat(1, 0, 0, 0));
		const std::vector<std::string> news = refill ? std::vector<std::string>{"New Awake", "New OnEnable", "New Awake", "New OnEnable", "New Awake", "New OnEnable"} : std::vector<std::string>{};
		std::vector<std::string> expected{"Root Awake"};
		expected.insert(expected.end(), news.begin(), news.end());
		for (const char* line : {"Tail Awake", "Root OnEnable", "Tail OnEnable"})
			expected.push_back(line);
		EXPECT_EQ(journal, expected);
		EXPECT_EQ(copy.FindByPath("Part"), nullptr);
		world.scene().DestroyImmediate(copy);
	}
	Waker::journal = nullptr;
}

TEST_F(SceneLifetime, TagLookupsFollowRetagsFreesAndActivityInCreationOrder)
{
	const Tag human("Human");
	std::vector<GameObject*> made;
	for (const char* n : {"A", "B", "C", "D"})
		made.push_back(&Make(n));
	made[3]->SetTag(human);
	made[1]->SetTag(human);
	made[0]->SetTag(human);
	auto names = [&] {
		std::vector<std::string> out;
		for (GameObject* o : world.scene().FindAllWithTag(human))
			out.push_back(o->Name());
		// The visit without a list sees the same objects in the same order.
		std::vector<std::string> visited;
		world.scene().ForEachWithTag(human, [&](GameObject& o) { visited.push_back(o.Name()); });
		EXPECT_EQ(visited, out);
		return out;
	};
	// Creation order, whatever the order the tags were set in.
	EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "D"}));
	made[1]->SetTag(Tag("Other"));
	made[2]->SetTag(human);
	made[0]->SetActive(false);
	EXPECT_EQ(names(), (std::vector<std::string>{"C", "D"}));
	EXPECT_EQ(world.scene().FindWithTag(human), made[2]);
	made[1]->SetTag(human); // back before any compaction
	world.scene().Destroy(*made[2]);
	world.Frame(1.0f / 60.0f);
	EXPECT_EQ(names(), (std::vector<std::string>{"B", "D"}));
	std::vector<GameObject*> reused;
	world.scene().FindAllWithTag(human, reused);
	EXPECT_EQ(reused, (std::vector<GameObject*>{made[1], made[3]}));

	// Objects made during a visit (the list may move) are visited after the rest.
	std::vector<std::string> visited;
	world.scene().ForEachWithTag(human, [&](GameObject& o) {
		visited.push_back(o.Name());
		if (visited.size() == 1)
			for (int i = 0; i < 64; ++i)
				Make("New").SetTag(human);
	});
	ASSERT_EQ(visited.size(), 66u);
	EXPECT_EQ(visited[1], "D");
	EXPECT_EQ(visited[65], "New");
}


/// One way of destroying an object, named for the table it is a row of.
struct DestroyWay
{
	const char* name;
	void (*destroy)(Scene&, GameObject&);
};

TEST_F(SceneLifetime, AComponentQueuedForTheEndOfTheFrameGoesWithItsObjectFreedAtOnce)
{
	const DestroyWay cases[] = {
		{"DestroyImmediate", [](Scene& s, GameObject& o) { s.DestroyImmediate(o); }},
		{"DestroyAllExceptPersistent", [](Scene& s, GameObject&) { s.DestroyAllExceptPersistent(); }},
	};
	for (const DestroyWay& c : cases)
	{
		SCOPED_TRACE(c.name);
		GameObject& o = Make("Coin");
		Hooks& agent = o.AddComponent<Hooks>();
		agent.journal = &journal;
		world.Frame(1.0f / 60.0f);
		world.scene().Destroy(agent);
		c.destroy(world.scene(), o);
		world.Frame(1.0f / 60.0f);
		EXPECT_TRUE(Names().empty());
		EXPECT_EQ(world.scene().Slots().LiveCount(), 0u);
	}
}

TEST_F(SceneLifetime, DestroyHooksMayAddComponentsAndChildrenToTheDyingTree)
{
	// Enough additions to move the component and child lists while they are being walked.
	GameObject& parent = Make("Parent");
	auto& grow = parent.AddComponent<HookCall>();
	grow.onDestroy = [](HookCall& self) {
		for (int i = 0; i < 16; ++i)
			self.gameObject().AddComponent<Hooks>();
	};
	for (int i = 0; i < 2; ++i)
	{
		GameObject& child = Make("Child", &parent);
		child.AddComponent<HookCall>().onDestroy = [this, &parent](HookCall&) {
			for (int k = 0; k < 16; ++k)
				Make("Debris", &parent);
		};
	}
	world.Frame(1.0f / 60.0f);
	world.scene().Destroy(parent);
	world.Frame(1.0f / 60.0f);
	// What the hooks made under the dying tree went with it, after its own destroy hooks.
	EXPECT_TRUE(Names().empty());
	EXPECT_EQ(world.scene().Slots().LiveCount(), 0u);
	EXPECT_EQ(Count("Debris OnDestroy"), 32u);
	EXPECT_EQ(Count("Child OnDestroy"), 2u);
}

TEST_F(SceneLifetime, AnObjectDestroyedFromADestroyHookIsGoneAtTheEndOfThatFrame)
{
	const DestroyWay cases[] = {
		{"Destroy", [](Scene& s, GameObject& o) { s.Destroy(o); }},
		{"DestroyImmediate", [](Scene& s, GameObject& o) { s.DestroyImmediate(o); }},
		// Due at the end of this frame.
		{"Destroy with a delay", [](Scene& s, GameObject& o) { s.Destroy(o, 0.01f); }},
	};
	for (const DestroyWay& c : cases)
	{
		SCOPED_TRACE(c.name);
		// First destroys Second, whose hook destroys Third: a chain of destroy hooks.
		GameObject& first = Make("First");
		GameObject& second = Make("Second");
		Make("Third");
		Make("Stays");
		first.AddComponent<HookCall>().onDestroy = [&second](HookCall& self) { self.scene().Destroy(second); };
		second.AddComponent<HookCall>().onDestroy = [](HookCall& self) { self.scene().Destroy(*self.scene().FindRoot("Third")); };
		world.Frame(1.0f / 60.0f);
		journal.clear();
		c.destroy(world.scene(), first);
		world.Frame(1.0f / 60.0f);
		EXPECT_EQ(Names(), std::vector<std::string>{"Stays"});
		EXPECT_EQ(Count("Third OnDestroy"), 1u);
		world.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(SceneLifetime, AFrameFreeingManyTreesDestroyedInScatteredOrderFreesEachOnceAndKeepsTheRest)
{
	// Enough trees for the frame's end to free them as a batch. Some slots are taken again before
	// the destroys, so the order of the slots is not the order of creation.
	const Tag marked("Marked");
	constexpr int kRoots = 400;
	std::vector<GameObject*> roots;
	for (int r = 0; r < kRoots; ++r)
	{
		GameObject& root = Make("R" + std::to_string(r));
		if (r % 2 == 0)
			root.SetTag(marked);
		GameObject& child = Make("R" + std::to_string(r) + "c", &root);
		if (r % 3 == 0)
			Make("R" + std::to_string(r) + "g", &child);
		roots.push_back(&root);
	}
	world.Frame(1.0f / 60.0f);
	for (int r = kRoots - 1; r >= 0; r -= 50)
		world.scene().DestroyImmediate(*roots[static_cast<size_t>(r)]);
	for (int j = 0; j < 8; ++j)
		Make("N" + std::to_string(j)).SetTag(marked);
	world.Frame(1.0f / 60.0f);

	// Scattered: a root alone, a child and then its root, a child alone, or a root and then its
	// child; one new object queued and then freed at once, so the batch holds a stale entry.
	std::vector<int> fate(kRoots, 0); // 0 kept, 1 gone, 2 only its child gone
	for (int i = 0; i < kRoots; ++i)
	{
		const int r = (i * 149 + 7) % kRoots;
		if (r % 50 == 49 || r % 5 == 4)
			continue;
		GameObject& root = *roots[static_cast<size_t>(r)];
		GameObject& child = *root.Children().front();
		switch (r % 5)
		{
		case 0: world.scene().Destroy(root); fate[static_cast<size_t>(r)] = 1; break;
		case 1: world.scene().Destroy(child); world.scene().Destroy(root); fate[static_cast<size_t>(r)] = 1; break;
		case 2: world.scene().Destroy(child); fate[static_cast<size_t>(r)] = 2; break;
		case 3: world.scene().Destroy(root); world.scene().Destroy(child); fate[static_cast<size_t>(r)] = 1; break;
		}
	}
	GameObject* stale = world.scene().FindRoot("N3");
	world.scene().Destroy(*stale);
	world.scene().DestroyImmediate(*stale);
	world.Frame(1.0f / 60.0f);

	std::vector<std::string> names;
	std::vector<std::string> tagged;
	for (int r = 0; r < kRoots; ++r)
	{
		if (r % 50 == 49 || fate[static_cast<size_t>(r)] == 1)
			continue;
		const std::string name = "R" + std::to_string(r);
		names.push_back(name);
		if (r % 2 == 0)
			tagged.push_back(name);
		if (fate[static_cast<size_t>(r)] == 0)
		{
			names.push_back(name + "c");
			if (r % 3 == 0)
				names.push_back(name + "g");
		}
	}
	for (int j = 0; j < 8; ++j)
		if (j != 3)
		{
			names.push_back("N" + std::to_string(j));
			tagged.push_back("N" + std::to_string(j));
		}
	EXPECT_EQ(Names(), names);
	std::vector<std::string> found;
	for (const GameObject* o : world.scene().FindAllWithTag(marked))
		found.push_back(o->Name());
	EXPECT_EQ(found, tagged);
	// One slot per object and one per component (one each) left.
	EXPECT_EQ(world.scene().Slots().LiveCount(), 2 * names.size());
	for (const GameObject* o : world.scene().Objects())
		EXPECT_EQ(Count(o->Name() + " OnDestroy"), 0u) << o->Name();
}

TEST_F(SceneLifetime, AFrameFreeingManyTreesDropsThemFromTheListsWhereverTheirSerialsLie)
{
	// A batch large enough to leave the lists in one pass at the frame's end. Its serials lie close
	// together, or far apart: a tree made before many objects came and went goes with trees made
	// after them.
	const Tag marked("Marked");
	constexpr int kRoots = 400;
	for (const int churn : {0, 300000})
	{
		SCOPED_TRACE(churn);
		GameObject& early = Make("E");
		early.SetTag(marked);
		Make("Ec", &early);
		GameObject& kept = Make("K");
		kept.SetTag(marked);
		for (int i = 0; i < churn; ++i)
			world.scene().DestroyImmediate(world.scene().CreateObject("x"));
		std::vector<GameObject*> roots;
		for (int r = 0; r < kRoots; ++r)
		{
			GameObject& root = Make("R" + std::to_string(r));
			if (r % 3 == 0)
				root.SetTag(marked);
			Make("R" + std::to_string(r) + "c", &root);
			roots.push_back(&root);
		}
		world.Frame(1.0f / 60.0f);
		world.scene().Destroy(early);
		for (int r = 0; r < kRoots; ++r)
			if (r % 7 != 3)
				world.scene().Destroy(r % 2 == 0 ? *roots[static_cast<size_t>(r)] : *roots[static_cast<size_t>(r)]->Children().front());
		journal.clear();
		world.Frame(1.0f / 60.0f);
		journal.clear();
		world.Frame(1.0f / 60.0f);

		// Left: K, the roots spared or of which only the child went, and the children of the spared.
		std::vector<std::string> names{"K"};
		std::vector<std::string> tagged{"K"};
		for (int r = 0; r < kRoots; ++r)
		{
			const std::string name = "R" + std::to_string(r);
			if (r % 7 != 3 && r % 2 == 0)
				continue;
			names.push_back(name);
			if (r % 3 == 0)
				tagged.push_back(name);
			if (r % 7 == 3)
				names.push_back(name + "c");
		}
		EXPECT_EQ(Names(), names);
		std::vector<std::string> updates;
		for (const std::string& n : names)
			updates.push_back(n + " Update");
		EXPECT_EQ(journal, updates);
		std::vector<std::string> found;
		for (const GameObject* o : world.scene().FindAllWithTag(marked))
			found.push_back(o->Name());
		EXPECT_EQ(found, tagged);
		EXPECT_EQ(world.scene().Slots().LiveCount(), 2 * names.size());
		world.scene().DestroyAllExceptPersistent();
	}
}

} // namespace
} // namespace lineup
