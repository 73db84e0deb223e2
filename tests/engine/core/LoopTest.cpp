// The frame order of the world: fixed steps by scaled time, Start before the first update, deferred
// destruction.
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace lineup {
namespace {

/// Writes every hook it receives into a shared journal.
class Journal : public Component
{
public:
	std::vector<std::string>* out = nullptr;
	std::string id;
	void Awake() override { Log("Awake"); }
	void Start() override { Log("Start"); }
	void FixedUpdate() override { Log("FixedUpdate"); }
	void Update() override { Log("Update"); }
	void LateUpdate() override { Log("LateUpdate"); }
	void OnDestroy() override { Log("OnDestroy"); }

private:
	void Log(const char* what)
	{
		if (out != nullptr)
			out->push_back(id + what);
	}
};

class StepCounter : public Component
{
public:
	int steps = 0;
	int frames = 0;
	float lastStepDelta = 0.0f;
	void FixedUpdate() override
	{
		++steps;
		lastStepDelta = world().time().DeltaTime();
	}
	void Update() override { ++frames; }
};

TEST(Loop, FixedStepsFollowScaledTime)
{
	struct Case
	{
		float timeScale;
		int frames;
		int expectedSteps;
	};
	// 60 frames of 1/60 s are one real second: 50 steps of 0.02 s at scale 1, 25 at 0.5, 5 at 0.1.
	const Case cases[] = {{1.0f, 60, 50}, {0.5f, 60, 25}, {0.1f, 60, 5}, {0.1f, 12, 1}};
	for (const Case& c : cases)
	{
		World w(ProjectSettings::Defaults());
		auto& counter = w.scene().CreateObject("c").AddComponent<StepCounter>();
		w.time().SetTimeScale(c.timeScale);
		for (int i = 0; i < c.frames; ++i)
			w.Frame(1.0f / 60.0f);
		EXPECT_EQ(counter.steps, c.expectedSteps) << "time scale " << c.timeScale;
		EXPECT_EQ(counter.frames, c.frames);
		EXPECT_FLOAT_EQ(counter.lastStepDelta, 0.02f) << "the step duration inside a step is the fixed step";
	}
}

TEST(Loop, SlowFrameCatchUpIsCapped)
{
	World w(ProjectSettings::Defaults());
	auto& counter = w.scene().CreateObject("c").AddComponent<StepCounter>();
	w.Frame(5.0f); // a five-second stall
	EXPECT_EQ(counter.steps, 5) << "at most maxStepTime (0.1 s) of steps per frame";
}

TEST(Loop, AFrameTimeThatIsNotANumberOrNegativeCountsAsNoTime)
{
	const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
		-std::numeric_limits<float>::infinity(), -0.02f, -1e30f};
	for (const float dt : bad)
	{
		SCOPED_TRACE(dt);
		World w(ProjectSettings::Defaults());
		auto& counter = w.scene().CreateObject("c").AddComponent<StepCounter>();
		w.Frame(0.01f);
		w.Frame(dt);
		EXPECT_EQ(counter.frames, 2) << "the frame itself still runs";
		EXPECT_EQ(counter.steps, 0);
		EXPECT_EQ(w.time().DeltaTime(), 0.0f);
		// The accumulator kept its 0.01 s: one more 0.01 s frame completes a step, and the clocks
		// stay finite.
		w.Frame(0.01f);
		EXPECT_EQ(counter.steps, 1);
		for (int i = 0; i < 50; ++i)
			w.Frame(0.02f);
		EXPECT_EQ(counter.steps, 51);
		EXPECT_NEAR(w.time().RealTime(), 1.02f, 1e-4f);
		EXPECT_NEAR(w.time().GameTime(), 1.02f, 1e-4f);
	}
}

TEST(Loop, HookOrderWithinAFrame)
{
	World w(ProjectSettings::Defaults());
	std::vector<std::string> journal;
	auto& a = w.scene().CreateObject("a").AddComponent<Journal>();
	a.out = &journal;
	a.id = "a.";
	journal.clear(); // Awake ran inside AddComponent, before `out` was set
	w.Frame(0.02f);
	const std::vector<std::string> expected{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"};
	EXPECT_EQ(journal, expected);
}

/// Creates a Journal object from inside its own FixedUpdate.
class Spawner : public Component
{
public:
	std::vector<std::string>* out = nullptr;
	bool done = false;
	void FixedUpdate() override
	{
		if (done)
			return;
		done = true;
		out->push_back("spawn");
		GameObject& o = scene().CreateObject("child");
		auto& j = o.AddComponent<Journal>();
		j.out = out;
		j.id = "b.";
		out->push_back("spawned");
	}
};

TEST(Loop, ObjectCreatedInACallbackGetsAwakeAtOnceAndStartBeforeItsFirstUpdate)
{
	World w(ProjectSettings::Defaults());
	std::vector<std::string> journal;
	w.scene().CreateObject("s").AddComponent<Spawner>().out = &journal;
	w.Frame(0.02f);
	// Awake of b is not in the journal (its `out` is set after AddComponent); Start comes before the
	// first Update, and b gets no FixedUpdate in the step that created it.
	const std::vector<std::string> expected{"spawn", "spawned", "b.Start", "b.Update", "b.LateUpdate"};
	EXPECT_EQ(journal, expected);
}

TEST(Loop, DestroyedObjectAnswersUntilTheEndOfItsFrame)
{
	World w(ProjectSettings::Defaults());
	std::vector<std::string> journal;
	GameObject& o = w.scene().CreateObject("victim");
	auto& j = o.AddComponent<Journal>();
	j.out = &journal;
	j.id = "v.";
	w.Frame(0.02f);
	journal.clear();

	ObjectRef ref(o);
	Ref<Journal> compRef(j);
	w.scene().Destroy(o);
	EXPECT_FALSE(ref == nullptr) << "still live in the frame it was destroyed";
	EXPECT_EQ(ref->Name(), "victim");
	EXPECT_TRUE(o.IsDestroyed());
	w.Frame(0.02f); // the rest of the frame gets no hooks; the end of the frame frees it
	EXPECT_TRUE(ref == nullptr);
	EXPECT_TRUE(compRef == nullptr);
	const std::vector<std::string> expected{"v.OnDestroy"};
	EXPECT_EQ(journal, expected);
}

TEST(Loop, DelayedDestroyCountsScaledTime)
{
	World w(ProjectSettings::Defaults());
	GameObject& o = w.scene().CreateObject("later");
	ObjectRef ref(o);
	w.scene().Destroy(o, 0.5f);
	w.time().SetTimeScale(0.5f);
	for (int i = 0; i < 59; ++i)
		w.Frame(1.0f / 60.0f);
	EXPECT_FALSE(ref == nullptr) << "0.49 s of scaled time have passed";
	for (int i = 0; i < 2; ++i)
		w.Frame(1.0f / 60.0f);
	EXPECT_TRUE(ref == nullptr);
}

TEST(Loop, InactiveObjectsGetNoHooksAndStartWhenActivated)
{
	World w(ProjectSettings::Defaults());
	GameObject& parent = w.scene().CreateObject("parent");
	GameObject& child = w.scene().CreateObject("child", &parent);
	parent.SetActive(false);
	auto& counter = child.AddComponent<StepCounter>();
	w.Frame(0.02f);
	EXPECT_EQ(counter.frames, 0);
	EXPECT_FALSE(child.ActiveInHierarchy());
	parent.SetActive(true);
	w.Frame(0.02f);
	EXPECT_EQ(counter.frames, 1);
}

TEST(Scene, FindAllWithTagKeepsCreationOrderAndCloneRemapsInnerReferences)
{
	World w(ProjectSettings::Defaults());
	Tag human("Human");
	std::vector<GameObject*> made;
	for (int i = 0; i < 3; ++i)
	{
		GameObject& o = w.scene().CreateObject(std::string(1, static_cast<char>('a' + i)));
		o.SetTag(human);
		made.push_back(&o);
	}
	EXPECT_EQ(w.scene().FindAllWithTag(human), made);
	EXPECT_EQ(w.scene().FindWithTag(human), made[0]);

	GameObject& root = w.scene().CreateObject("root");
	GameObject& marker = w.scene().CreateObject("marker", &root);
	marker.SetTag(Tag("Camera"));
	root.transform().SetPosition(Vec3(1, 2, 3));
	marker.transform().SetLocalPosition(Vec3(0, 1, 0));
	GameObject& copy = w.scene().Clone(root, Vec3(10, 0, 0), kIdentityQuat);
	GameObject* copyMarker = copy.FindChildWithTag(Tag("Camera"));
	ASSERT_NE(copyMarker, nullptr);
	EXPECT_NE(copyMarker, &marker);
	EXPECT_EQ(copyMarker->transform().Position(), Vec3(10, 1, 0));
}

} // namespace
} // namespace lineup

namespace lineup {
namespace {

/// Frees an object at once from inside its Update.
class ImmediateKiller : public Component
{
public:
	ObjectRef victim;
	void Update() override
	{
		if (GameObject* v = victim.Get())
			scene().DestroyImmediate(*v);
	}
};

TEST(Loop, DestroyImmediateInsideAPassSkipsNoLaterComponent)
{
	World w(ProjectSettings::Defaults());
	GameObject& victim = w.scene().CreateObject("victim");
	victim.AddComponent<StepCounter>();
	w.scene().CreateObject("killer").AddComponent<ImmediateKiller>().victim = ObjectRef(victim);
	auto& after = w.scene().CreateObject("after").AddComponent<StepCounter>();
	w.Frame(0.02f);
	EXPECT_EQ(after.frames, 1) << "the freed object's place must not shift the components after it";
	EXPECT_EQ(after.steps, 1);
	w.Frame(0.02f);
	EXPECT_EQ(after.frames, 2);
}

} // namespace
} // namespace lineup
