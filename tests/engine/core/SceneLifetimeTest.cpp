// Freeing objects: creation order kept across frees, batch clears of many roots, objects already
// queued for the end of the frame inside a cleared tree, components freed before their Start, and
// destroy hooks that change the dying tree or destroy more.
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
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


/// Runs `onDestroy` from its OnDestroy (the hooks that change the scene while it tears a tree down).
class OnDestroyCall : public Component
{
public:
	std::function<void(OnDestroyCall&)> onDestroy;
	void OnDestroy() override
	{
		if (onDestroy)
			onDestroy(*this);
	}
};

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
	auto& grow = parent.AddComponent<OnDestroyCall>();
	grow.onDestroy = [](OnDestroyCall& self) {
		for (int i = 0; i < 16; ++i)
			self.gameObject().AddComponent<Hooks>();
	};
	for (int i = 0; i < 2; ++i)
	{
		GameObject& child = Make("Child", &parent);
		child.AddComponent<OnDestroyCall>().onDestroy = [this, &parent](OnDestroyCall&) {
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
		first.AddComponent<OnDestroyCall>().onDestroy = [&second](OnDestroyCall& self) { self.scene().Destroy(second); };
		second.AddComponent<OnDestroyCall>().onDestroy = [](OnDestroyCall& self) { self.scene().Destroy(*self.scene().FindRoot("Third")); };
		world.Frame(1.0f / 60.0f);
		journal.clear();
		c.destroy(world.scene(), first);
		world.Frame(1.0f / 60.0f);
		EXPECT_EQ(Names(), std::vector<std::string>{"Stays"});
		EXPECT_EQ(Count("Third OnDestroy"), 1u);
		world.scene().DestroyAllExceptPersistent();
	}
}

} // namespace
} // namespace lineup
