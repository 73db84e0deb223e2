// The scene keeps each component's active-and-enabled flag and the hooks the world's passes call on
// it, instead of reading them through the component and its object in each pass. After any sequence
// of activations, enables, re-parenting, clones and destroys, the kept flag must equal the rule
// worked out from the objects' own flags, and a frame must update exactly the components the rule
// lets run, in creation order, also when a hook changes the flags in the middle of the pass.
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lineup {
namespace {

/// Writes its name into a shared log on each Update; `onUpdate` runs after that, `onDisable` in
/// OnDisable.
struct Recorder : Component
{
	std::string name;
	std::vector<std::string>* log = nullptr;
	std::function<void()> onUpdate;
	std::function<void()> onDisable;
	void Update() override
	{
		log->push_back(name);
		if (onUpdate)
			onUpdate();
	}
	void OnDisable() override
	{
		if (onDisable)
			onDisable();
	}
	void OnCloned(const Component& source) override
	{
		const auto& from = static_cast<const Recorder&>(source);
		name = from.name + "'";
		log = from.log;
	}
};

/// The rule, from the objects' own flags and the hierarchy only.
bool ShouldBeActive(const Component& c)
{
	if (!c.IsEnabled() || c.IsDestroyed() || c.gameObject().IsDestroyed())
		return false;
	for (const GameObject* o = &c.gameObject(); o != nullptr; o = o->Parent())
		if (!o->ActiveSelf())
			return false;
	return true;
}

// A (a) > B (b1, b2) > C (c), and the root D (d): components in that creation order.
struct Fixture
{
	World world{ProjectSettings::Defaults()};
	std::vector<std::string> log;
	std::vector<std::string> inHooks; ///< Disagreement() as hooks saw it
	GameObject* A;
	GameObject* B;
	GameObject* C;
	GameObject* D;
	Recorder *a, *b1, *b2, *c, *d;

	Fixture()
	{
		Scene& s = world.scene();
		A = &s.CreateObject("A");
		B = &s.CreateObject("B", A);
		C = &s.CreateObject("C", B);
		D = &s.CreateObject("D");
		a = &Add(*A, "a");
		b1 = &Add(*B, "b1");
		b2 = &Add(*B, "b2");
		c = &Add(*C, "c");
		d = &Add(*D, "d");
	}
	Recorder& Add(GameObject& o, std::string name)
	{
		Recorder& r = o.AddComponent<Recorder>();
		r.name = std::move(name);
		r.log = &log;
		return r;
	}
	/// The names updated by one frame.
	std::vector<std::string> Frame()
	{
		log.clear();
		world.Frame(1.0f / 60.0f);
		return log;
	}
	/// Every component's kept flag against the rule; the first disagreement, or "".
	std::string Disagreement()
	{
		for (const Component* comp : world.scene().ComponentsInOrder())
			if (comp != nullptr && comp->IsActiveAndEnabled() != ShouldBeActive(*comp))
				return static_cast<const Recorder*>(comp)->name + " reads " + (comp->IsActiveAndEnabled() ? "active" : "inactive");
		return "";
	}
};

using Names = std::vector<std::string>;

TEST(ActiveFlags, AgreeWithTheRuleAfterEveryChangeAndAFrameUpdatesExactlyThoseInCreationOrder)
{
	using Step = std::function<void(Fixture&)>;
	struct Case
	{
		const char* what;
		std::vector<Step> steps; ///< after the first frame, when every component has started
		Names updated;           ///< by the next frame
		Names updatedAfter;      ///< by the frame after it
	};
	const Names all{"a", "b1", "b2", "c", "d"};
	const Case cases[] = {
		{"nothing changed", {}, all, all},
		{"a parent deactivated", {[](Fixture& f) { f.A->SetActive(false); }}, {"d"}, {"d"}},
		{"a parent deactivated and activated again",
			{[](Fixture& f) { f.A->SetActive(false); }, [](Fixture& f) { f.A->SetActive(true); }}, all, all},
		{"an inactive child stays out when its parent comes back",
			{[](Fixture& f) { f.B->SetActive(false); }, [](Fixture& f) { f.A->SetActive(false); }, [](Fixture& f) { f.A->SetActive(true); }},
			{"a", "d"}, {"a", "d"}},
		{"a component disabled", {[](Fixture& f) { f.b1->SetEnabled(false); }}, {"a", "b2", "c", "d"}, {"a", "b2", "c", "d"}},
		{"disabled inside an inactive tree, then the tree activated",
			{[](Fixture& f) { f.A->SetActive(false); }, [](Fixture& f) { f.b1->SetEnabled(false); }, [](Fixture& f) { f.A->SetActive(true); }},
			{"a", "b2", "c", "d"}, {"a", "b2", "c", "d"}},
		{"re-parented under an inactive root",
			{[](Fixture& f) { f.D->SetActive(false); }, [](Fixture& f) { f.C->SetParent(f.D); }}, {"a", "b1", "b2"}, {"a", "b1", "b2"}},
		{"re-parented out of an inactive tree",
			{[](Fixture& f) { f.A->SetActive(false); }, [](Fixture& f) { f.C->SetParent(f.D); }}, {"c", "d"}, {"c", "d"}},
		{"a made root of an inactive tree", {[](Fixture& f) { f.B->SetActive(false); }, [](Fixture& f) { f.C->SetParent(nullptr); }},
			{"a", "c", "d"}, {"a", "c", "d"}},
		{"an object destroyed with its child", {[](Fixture& f) { f.world.scene().Destroy(*f.B); }}, {"a", "d"}, {"a", "d"}},
		{"a component destroyed", {[](Fixture& f) { f.world.scene().Destroy(*f.b2); }}, {"a", "b1", "c", "d"}, {"a", "b1", "c", "d"}},
		{"an object destroyed at once", {[](Fixture& f) { f.world.scene().DestroyImmediate(*f.C); }}, {"a", "b1", "b2", "d"},
			{"a", "b1", "b2", "d"}},
		{"added to an inactive object, started once it is activated",
			{[](Fixture& f) { f.A->SetActive(false); }, [](Fixture& f) { f.Add(*f.C, "e"); }, [](Fixture& f) { f.A->SetActive(true); }},
			{"a", "b1", "b2", "c", "d", "e"}, {"a", "b1", "b2", "c", "d", "e"}},
		{"a tree cloned with an inactive subtree",
			{[](Fixture& f) { f.B->SetActive(false); }, [](Fixture& f) { f.world.scene().Clone(*f.A, Vec3(0.0f), Quat(1, 0, 0, 0)); }},
			{"a", "d", "a'"}, {"a", "d", "a'"}},
		{"the clone's inactive subtree activated",
			{[](Fixture& f) { f.B->SetActive(false); },
				[](Fixture& f) {
					GameObject& copy = f.world.scene().Clone(*f.A, Vec3(0.0f), Quat(1, 0, 0, 0));
					copy.FindByPath("B")->SetActive(true);
				}},
			{"a", "d", "a'", "b1'", "b2'", "c'"}, {"a", "d", "a'", "b1'", "b2'", "c'"}},
		// The hooks of a dying object already see all of its components inactive.
		{"a dying object's hooks read its flags",
			{[](Fixture& f) {
				 f.b1->onDisable = [&f] { f.inHooks.push_back(f.Disagreement()); };
				 f.c->onDisable = [&f] { f.inHooks.push_back(f.Disagreement()); };
			 },
				[](Fixture& f) { f.world.scene().Destroy(*f.B); }},
			{"a", "d"}, {"a", "d"}},
		// Changes made by a hook in the middle of the pass count for the rest of that pass.
		{"an update deactivates a later object",
			{[](Fixture& f) { f.a->onUpdate = [&f] { f.D->SetActive(!f.D->ActiveSelf()); }; }}, {"a", "b1", "b2", "c"}, {"a", "b1", "b2", "c", "d"}},
		{"an update disables a later component and enables an earlier one",
			{[](Fixture& f) { f.a->SetEnabled(false); }, [](Fixture& f) { f.b1->onUpdate = [&f] { f.a->SetEnabled(true); f.c->SetEnabled(false); }; }},
			{"b1", "b2", "d"}, {"a", "b1", "b2", "d"}},
		{"an update destroys a later object at once",
			{[](Fixture& f) { f.b2->onUpdate = [&f] { if (f.C != nullptr) f.world.scene().DestroyImmediate(*f.C); f.C = nullptr; }; }},
			{"a", "b1", "b2", "d"}, {"a", "b1", "b2", "d"}},
		// A component enabled for the first time in a pass has not started: it waits for the next frame.
		{"an update enables a component that never started",
			{[](Fixture& f) { f.world.scene().Destroy(*f.d); }, [](Fixture& f) { f.Add(*f.D, "late").SetEnabled(false); },
				[](Fixture& f) {
					Recorder* late = f.D->GetComponent<Recorder>();
					f.c->onUpdate = [late] { late->SetEnabled(true); };
				}},
			{"a", "b1", "b2", "c"}, {"a", "b1", "b2", "c", "late"}},
	};
	for (const Case& row : cases)
	{
		SCOPED_TRACE(row.what);
		Fixture f;
		EXPECT_EQ(f.Frame(), all);
		for (size_t i = 0; i < row.steps.size(); ++i)
		{
			row.steps[i](f);
			EXPECT_EQ(f.Disagreement(), "") << "after step " << i;
		}
		EXPECT_EQ(f.Frame(), row.updated);
		EXPECT_EQ(f.Disagreement(), "") << "after the frame";
		EXPECT_EQ(f.Frame(), row.updatedAfter);
		EXPECT_EQ(f.Disagreement(), "") << "after the second frame";
		EXPECT_EQ(f.inHooks, Names(f.inHooks.size(), "")) << "inside hooks";
	}
}

// A long list, most of it without the hook (as a level's renderers and colliders), where hooks
// switch components near and far ahead on and off: each pass must call exactly the components
// that are on when it reaches them, in creation order, at every spacing of the callers.
TEST(ActiveFlags, ALongPassCallsWhatIsOnWhenItGetsThereWhateverLiesBetween)
{
	struct Inert : Component
	{
	};
	World world{ProjectSettings::Defaults()};
	std::vector<std::string> log;
	GameObject& root = world.scene().CreateObject("root");
	constexpr int kPlaces = 150;
	std::vector<Recorder*> recorders(kPlaces, nullptr);
	std::vector<bool> on(kPlaces, false);
	for (int i = 0; i < kPlaces; ++i)
	{
		// Runs of inert places of every length from 0 to 12, between the recorders.
		if ((i * 7) % 13 >= 4)
		{
			root.AddComponent<Inert>();
			continue;
		}
		Recorder& r = root.AddComponent<Recorder>();
		r.name = std::to_string(i);
		r.log = &log;
		recorders[static_cast<size_t>(i)] = &r;
		on[static_cast<size_t>(i)] = true;
	}
	// Each third recorder flips the one `reach` places ahead, whatever state it is in.
	std::vector<int> flips(kPlaces, -1);
	for (int i = 0; i < kPlaces; ++i)
		if (recorders[static_cast<size_t>(i)] != nullptr && i % 3 == 0)
			for (int reach : {1 + i % 9, 5 + i % 17})
				if (i + reach < kPlaces && recorders[static_cast<size_t>(i + reach)] != nullptr)
				{
					Recorder* target = recorders[static_cast<size_t>(i + reach)];
					flips[static_cast<size_t>(i)] = i + reach;
					recorders[static_cast<size_t>(i)]->onUpdate = [target] { target->SetEnabled(!target->IsEnabled()); };
					break;
				}
	for (int frame = 0; frame < 4; ++frame)
	{
		SCOPED_TRACE(frame);
		std::vector<std::string> expected;
		for (int i = 0; i < kPlaces; ++i)
			if (on[static_cast<size_t>(i)])
			{
				expected.push_back(std::to_string(i));
				if (flips[static_cast<size_t>(i)] >= 0)
					on[static_cast<size_t>(flips[static_cast<size_t>(i)])] = !on[static_cast<size_t>(flips[static_cast<size_t>(i)])];
			}
		log.clear();
		world.Frame(1.0f / 60.0f);
		ASSERT_EQ(log, expected);
	}
}

// A component may take its hook out of the passes until something gives it work again. Woken by a
// hook earlier in the same pass it runs in that pass; by a later one, in the next; resting and
// disabled flags are independent.
TEST(ActiveFlags, ARestingHookRunsAgainFromThePassThatReachesItAfterTheWake)
{
	struct Sleeper : Component
	{
		std::vector<std::string>* log = nullptr;
		void Update() override
		{
			log->push_back("s");
			RestHooks(kHookUpdate);
		}
		void Wake() { WakeHooks(kHookUpdate); }
	};
	struct Waker : Component
	{
		std::string name;
		std::vector<std::string>* log = nullptr;
		Sleeper* sleeper = nullptr;
		bool wake = false;
		void Update() override
		{
			log->push_back(name);
			if (wake)
				sleeper->Wake();
			wake = false;
		}
	};
	World world{ProjectSettings::Defaults()};
	std::vector<std::string> log;
	GameObject& o = world.scene().CreateObject("o");
	Waker& before = o.AddComponent<Waker>();
	Sleeper& sleeper = o.AddComponent<Sleeper>();
	Waker& after = o.AddComponent<Waker>();
	before.name = "before";
	after.name = "after";
	for (Waker* w : {&before, &after})
	{
		w->log = &log;
		w->sleeper = &sleeper;
	}
	sleeper.log = &log;
	using Names = std::vector<std::string>;
	auto frame = [&] {
		log.clear();
		world.Frame(1.0f / 60.0f);
		return log;
	};
	EXPECT_EQ(frame(), (Names{"before", "s", "after"}));
	EXPECT_EQ(frame(), (Names{"before", "after"}));
	after.wake = true;
	EXPECT_EQ(frame(), (Names{"before", "after"}));
	EXPECT_EQ(frame(), (Names{"before", "s", "after"}));
	before.wake = true;
	EXPECT_EQ(frame(), (Names{"before", "s", "after"}));
	// Resting, then disabled and enabled: still resting. Woken while disabled: runs once enabled.
	sleeper.SetEnabled(false);
	sleeper.SetEnabled(true);
	EXPECT_EQ(frame(), (Names{"before", "after"}));
	sleeper.SetEnabled(false);
	sleeper.Wake();
	EXPECT_EQ(frame(), (Names{"before", "after"}));
	sleeper.SetEnabled(true);
	EXPECT_EQ(frame(), (Names{"before", "s", "after"}));
	EXPECT_EQ(frame(), (Names{"before", "after"}));
}

} // namespace
} // namespace lineup
