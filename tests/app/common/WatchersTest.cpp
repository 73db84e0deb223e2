// The runner's watchers: the hero's key fields traced on change and dumped by name, and the UI
// root's animator parameters traced as they change; both follow a replaced object.
#include "app/common/CanvasWatcher.h"
#include "app/common/HeroWatcher.h"
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace lineup {
namespace {

using nlohmann::json;

/// Stands in for the hero: a few of the watched fields, a tuning field and a state field that is not watched.
class FakeHero : public Component
{
public:
	float heroSpeed = 5.0f;
	int gameState = 1;
	bool isStarted = false;
	int currentPower = 0;
	float timer = 0.25f;
	void Reflect(Fields& f) override
	{
		f("heroSpeed", heroSpeed);
		f.State("gameState", gameState);
		f.State("isStarted", isStarted);
		f.State("currentPower", currentPower);
		f.State("timer", timer);
	}
};

class WatchersTest : public testing::Test
{
protected:
	WatchersTest() { registry.Register<FakeHero>("MainScript"); }

	FakeHero& SpawnHero(int gameState)
	{
		GameObject& o = world.scene().CreateObject("Player");
		o.SetTag(Tag("Ball"));
		auto& hero = static_cast<FakeHero&>(o.Attach(registry.Create("MainScript")));
		hero.gameState = gameState;
		return hero;
	}

	/// Runs one frame and the hero watcher, as the runner does.
	void Frame()
	{
		const int64_t frame = world.time().FrameCount();
		world.Frame(1.0f / 60.0f);
		watcher.AfterFrame(world.scene(), frame, trace);
	}

	std::vector<json> HeroEvents()
	{
		std::vector<json> out = trace.Of("hero");
		trace.events.clear();
		return out;
	}

	World world{ProjectSettings::Defaults()};
	ComponentRegistry registry;
	RecordingTrace trace;
	HeroWatcher watcher;
};

json Ev(int64_t frame, const char* field, json value)
{
	return {{"frame", frame}, {"ev", "hero"}, {"field", field}, {"value", value}};
}

TEST_F(WatchersTest, HeroFieldsAreTracedOnChangeAndFollowANewHero)
{
	Frame();
	EXPECT_TRUE(HeroEvents().empty()) << "no hero, no events";

	// An object tagged "Ball" whose component was not made by the registry is not the hero.
	GameObject& impostor = world.scene().CreateObject("Impostor");
	impostor.SetTag(Tag("Ball"));
	impostor.AddComponent<FakeHero>();
	Frame();
	EXPECT_EQ(HeroWatcher::FindHero(world.scene()), nullptr);
	EXPECT_TRUE(HeroEvents().empty());
	world.scene().DestroyImmediate(impostor);

	FakeHero& hero = SpawnHero(1);
	Frame();
	EXPECT_EQ(HeroEvents(), (std::vector<json>{Ev(2, "gameState", 1), Ev(2, "isStarted", false), Ev(2, "currentPower", 0)}))
		<< "the first hero shows every watched field it has, in watch order";

	hero.timer = 9.0f; // not watched
	Frame();
	EXPECT_TRUE(HeroEvents().empty());

	hero.isStarted = true;
	hero.currentPower = 4;
	Frame();
	EXPECT_EQ(HeroEvents(), (std::vector<json>{Ev(4, "isStarted", true), Ev(4, "currentPower", 4)}));

	// A level change: the old hero goes at the end of the frame, a new one with its defaults arrives.
	world.scene().Destroy(hero.gameObject());
	FakeHero& next = SpawnHero(1);
	Frame();
	EXPECT_EQ(HeroWatcher::FindHero(world.scene()), &next);
	EXPECT_EQ(HeroEvents(), (std::vector<json>{Ev(5, "isStarted", false), Ev(5, "currentPower", 0)}));
}

TEST_F(WatchersTest, DumpHoldsEveryFieldByName)
{
	EXPECT_TRUE(HeroWatcher::Dump(nullptr).is_null());
	FakeHero& hero = SpawnHero(3);
	hero.heroSpeed = 7.5f;
	EXPECT_EQ(HeroWatcher::Dump(HeroWatcher::FindHero(world.scene())),
		(json{{"heroSpeed", 7.5}, {"gameState", 3}, {"isStarted", false}, {"currentPower", 0}, {"timer", 0.25}}));
}

TEST_F(WatchersTest, CanvasParametersAreTracedAndAReplacedCanvasIsFollowed)
{
	LoadErrors errors;
	auto controller = AnimatorController::Parse(json::parse(R"({"parameters": {"isPlay": "bool", "level": "int"}})"), errors);
	ASSERT_NE(controller, nullptr) << errors.ToString();
	auto spawnCanvas = [&]() -> Animator& {
		GameObject& o = world.scene().CreateObject("Canvas");
		o.SetTag(Tag("Canvas"));
		Animator& a = o.AddComponent<Animator>();
		a.SetController(controller);
		return a;
	};
	world.SetTrace(&trace);
	CanvasWatcher canvasWatcher;
	canvasWatcher.Attach(world); // no canvas yet: nothing to hook

	Animator& first = spawnCanvas();
	canvasWatcher.Attach(world);
	first.SetBool("isPlay", true);
	first.SetBool("isPlay", true); // unchanged: not traced
	first.SetInteger("level", 3);
	EXPECT_EQ(trace.Of("ui"), (std::vector<json>{{{"frame", 0}, {"ev", "ui"}, {"param", "isPlay"}, {"value", true}},
								  {{"frame", 0}, {"ev", "ui"}, {"param", "level"}, {"value", 3}}}));

	trace.events.clear();
	world.scene().Destroy(first.gameObject());
	world.Frame(1.0f / 60.0f);
	Animator& second = spawnCanvas();
	canvasWatcher.Attach(world);
	second.SetInteger("level", 8);
	EXPECT_EQ(trace.Of("ui"), (std::vector<json>{{{"frame", 1}, {"ev", "ui"}, {"param", "level"}, {"value", 8}}}));
	world.SetTrace(nullptr);
}

} // namespace
} // namespace lineup
