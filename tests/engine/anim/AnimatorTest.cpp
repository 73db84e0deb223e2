// The animation state machine: parameters by name, the missing-name report, transitions, and
// controllers read from content.
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Random.h"
#include "engine/media/MediaContent.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace lineup {
namespace {

using nlohmann::json;

// Returns null when parsing fails. The check is an EXPECT because an ASSERT needs a function that
// returns void, so a caller that uses the pointer afterwards asserts it again itself.
std::shared_ptr<const AnimatorController> Compile(const json& doc)
{
	LoadErrors errors;
	auto c = AnimatorController::Parse(doc, errors);
	EXPECT_NE(c, nullptr) << errors.ToString();
	return c;
}

// Parameters come in two forms here: a bare type name, which starts at 0 or false, and an object
// with its own default (isRandom starts at 2, isGround at true). No "entry" is given, and the
// tests expect to start in Idle, the first state listed.
const json kRunner = json::parse(R"({
	"parameters": {"PosY": "float", "isDead": "bool", "isRandom": {"type": "int", "default": 2},
	               "isGround": {"type": "bool", "default": true}},
	"states": ["Idle", "Run", "Dead", "Rest"],
	"transitions": [
		{"from": "Idle", "to": "Run", "when": [["PosY", ">", 0.5]]},
		{"from": "Run", "to": "Idle", "when": [["PosY", "<=", 0.5]]},
		{"from": "Any", "to": "Dead", "when": [["isDead"]]},
		{"from": "Dead", "to": "Rest", "after": 0.5, "when": [["isRandom", ">=", 3]]}
	]
})");

// The members must stay in this order: members are initialised in order of declaration, and object
// is created in content's world and anim on object.
class AnimatorTest : public testing::Test
{
protected:
	AnimatorTest()
	{
		// The controller goes in before the observer, so changes can hold only what happens after
		// this constructor, that is, what a test sets itself.
		anim.SetController(Compile(kRunner));
		// Each change is recorded as a one-member object such as {"PosY": 1.0}, so name, value and
		// order can be compared together.
		anim.onParameterChanged = [this](const std::string& name, const json& value) { changes.push_back({{name, value}}); };
	}
	MediaContent content;
	GameObject& object = content.world->scene().CreateObject("Hero");
	Animator& anim = object.AddComponent<Animator>();
	std::vector<json> changes;
};

// No frame runs here: a value that is set must be readable at once, without waiting for an update.
// The empty log at the end shows that correct names and types report nothing.
TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet)
{
	EXPECT_FLOAT_EQ(anim.GetFloat("PosY"), 0.0f);
	EXPECT_FALSE(anim.GetBool("isDead"));
	EXPECT_EQ(anim.GetInteger("isRandom"), 2);
	EXPECT_TRUE(anim.GetBool("isGround"));
	anim.SetFloat("PosY", 1.0f);
	anim.SetBool("isGround", false);
	anim.SetInteger("isRandom", 4);
	EXPECT_FLOAT_EQ(anim.GetFloat("PosY"), 1.0f);
	EXPECT_FALSE(anim.GetBool("isGround"));
	EXPECT_EQ(anim.GetInteger("isRandom"), 4);
	EXPECT_TRUE(content.LogLines().empty());
}

// A set counts as a change only against the current value, and a default counts as one. Six sets
// therefore give three entries: isDead was false and isRandom was 2 from the start, and the second
// PosY 1.0 repeats the first.
TEST_F(AnimatorTest, ObserverHearsOnlyChanges)
{
	anim.SetBool("isDead", false); // already false
	anim.SetFloat("PosY", 1.0f);
	anim.SetFloat("PosY", 1.0f);
	anim.SetInteger("isRandom", 2); // already 2
	anim.SetInteger("isRandom", 0);
	anim.SetBool("isDead", true);
	const std::vector<json> expected = {{{"PosY", 1.0}}, {{"isRandom", 0}}, {{"isDead", true}}};
	EXPECT_EQ(changes, expected);
}

// Nine bad calls (three rounds of three) must leave just two log lines. Setting and getting
// "isJumpp" share one report, and PosY gets its own for the wrong type.
TEST_F(AnimatorTest, MissingOrMistypedNameIsLoggedOnceAndIgnored)
{
	for (int i = 0; i < 3; ++i)
	{
		anim.SetBool("isJumpp", true);
		EXPECT_FALSE(anim.GetBool("isJumpp"));
		anim.SetBool("PosY", true); // a float, not a bool
	}
	// The rejected SetBool must not have written through to the float or reached the observer.
	EXPECT_FLOAT_EQ(anim.GetFloat("PosY"), 0.0f);
	EXPECT_TRUE(changes.empty());
	const std::vector<std::string> lines = content.LogLines();
	ASSERT_EQ(lines.size(), 2u);
	// The loop uses "isJumpp" before PosY, which fixes the order of the lines. The line must also
	// name the object, so that a reader of the log can find it.
	EXPECT_NE(lines[0].find("\"isJumpp\""), std::string::npos) << lines[0];
	EXPECT_NE(lines[0].find("Hero"), std::string::npos) << lines[0];
	EXPECT_NE(lines[1].find("\"PosY\" is a float"), std::string::npos) << lines[1];
	// Setting an unknown name must not create the parameter.
	EXPECT_FALSE(anim.HasParameter("isJumpp"));
	EXPECT_TRUE(anim.HasParameter("PosY"));
}

TEST_F(AnimatorTest, TransitionsFollowConditions)
{
	EXPECT_EQ(anim.CurrentState(), "Idle");
	// PosY is still 0, so "> 0.5" fails and the two frames only add to the time in Idle.
	content.Frames(2);
	EXPECT_EQ(anim.CurrentState(), "Idle");
	EXPECT_NEAR(anim.StateTime(), 2 * MediaContent::kFrame, 1e-6f);

	anim.SetFloat("PosY", 1.0f);
	content.Frames(1);
	EXPECT_EQ(anim.CurrentState(), "Run");
	// The frame that takes a transition leaves the new state's time at exactly 0; nothing of that
	// frame is carried over.
	EXPECT_FLOAT_EQ(anim.StateTime(), 0.0f);

	anim.SetFloat("PosY", 0.5f); // "<= 0.5" holds at the threshold
	content.Frames(1);
	EXPECT_EQ(anim.CurrentState(), "Idle");

	// "Any" wins over the state's own transitions, and does not restart the state it leads to.
	anim.SetFloat("PosY", 1.0f);
	// From Idle both transitions now hold: PosY 1.0 allows Run and isDead allows Dead.
	anim.SetBool("isDead", true);
	content.Frames(1);
	EXPECT_EQ(anim.CurrentState(), "Dead");
	// isDead stays true, so "Any" keeps matching during these frames. A restart would put the time
	// back to 0 instead of letting it reach three frames. Rest stays out of reach because isRandom
	// is still 2.
	content.Frames(3);
	EXPECT_EQ(anim.CurrentState(), "Dead");
	EXPECT_NEAR(anim.StateTime(), 3 * MediaContent::kFrame, 1e-6f);
}

// "after" counts the time since the state was entered, not the time since the conditions began to
// hold, and both must be met on the same frame.
TEST_F(AnimatorTest, AfterWaitsForTimeInStateAndConditions)
{
	anim.SetBool("isDead", true);
	anim.SetInteger("isRandom", 3);
	// This frame enters Dead at time 0, so the 29 frames that follow give 29/60 = 0.483 s, just
	// short of the 0.5 s wait.
	content.Frames(1);
	ASSERT_EQ(anim.CurrentState(), "Dead");
	content.Frames(29); // 0.483 s in Dead
	EXPECT_EQ(anim.CurrentState(), "Dead");
	anim.SetInteger("isRandom", 2);
	content.Frames(10); // past 0.5 s, but the condition fails
	EXPECT_EQ(anim.CurrentState(), "Dead");
	// 39 frames (0.65 s) have already passed in Dead, so the wait is over and the next frame moves
	// on as soon as the condition holds again.
	anim.SetInteger("isRandom", 3);
	content.Frames(1);
	EXPECT_EQ(anim.CurrentState(), "Rest");
}

// Runs two kinds, six operators and three values, 36 combinations in all. Each one starts in A
// with no way back from B, so the state after one frame tells whether the transition was taken.
TEST(Animator, EveryComparisonHoldsBelowAtAndAboveItsThresholdAsWritten)
{
	struct Case
	{
		const char* op;
		bool below, at, above; // whether the transition is taken at 1, 2 and 3 against 2
	};
	const Case cases[] = {
		{">", false, false, true},
		{"<", true, false, false},
		{">=", false, true, true},
		{"<=", true, true, false},
		{"==", false, true, false},
		{"!=", true, false, true},
	};
	for (const char* kind : {"float", "int"})
		for (const Case& c : cases)
		{
			// In these nested braces a two-item list that starts with a string becomes an object
			// member, while the three-item condition stays an array. That is how {{"v", kind}}
			// turns into an object and {{"v", c.op, 2}} into a list holding one condition.
			const auto controller = Compile(json{{"parameters", {{"v", kind}}}, {"states", {"A", "B"}},
				{"transitions", {{{"from", "A"}, {"to", "B"}, {"when", {{"v", c.op, 2}}}}}}});
			ASSERT_NE(controller, nullptr);
			const std::pair<int, bool> values[] = {{1, c.below}, {2, c.at}, {3, c.above}};
			for (const auto& [value, taken] : values)
			{
				SCOPED_TRACE(std::string(kind) + " " + std::to_string(value) + " " + c.op + " 2");
				// A fresh world for each value keeps the state reached in one case out of the
				// next.
				MediaContent content;
				Animator& anim = content.world->scene().CreateObject("o").AddComponent<Animator>();
				anim.SetController(controller);
				if (std::string(kind) == "float")
					anim.SetFloat("v", static_cast<float>(value));
				else
					anim.SetInteger("v", value);
				content.Frames(1);
				EXPECT_EQ(anim.CurrentState(), taken ? "B" : "A");
			}
		}
}

// "go" stays true and neither transition waits, so both could be taken at once. Only one may be
// taken per frame: B after the first, C after the second.
TEST(Animator, TakesOneTransitionPerFrame)
{
	MediaContent content;
	Animator& anim = content.world->scene().CreateObject("Chain").AddComponent<Animator>();
	anim.SetController(Compile(json::parse(R"({"parameters": {"go": "bool"}, "states": ["A", "B", "C"],
		"transitions": [{"from": "A", "to": "B", "when": [["go"]]}, {"from": "B", "to": "C", "when": [["go"]]}]})")));
	anim.SetBool("go", true);
	content.Frames(1);
	EXPECT_EQ(anim.CurrentState(), "B") << "the renderer sees every state passed through";
	content.Frames(1);
	EXPECT_EQ(anim.CurrentState(), "C");
}

// An animator may skip its transitions while the time in state is below the least wait of one
// whose conditions hold. Against the controller asked every frame (with the values set, kept here),
// over changes of the values, waits that run out, "Any" transitions and chained states, the state
// and the time in it must agree frame by frame.
TEST(Animator, FollowsTheControllerAskedEveryFrameThroughValueChangesAndWaits)
{
	// The set mixes waits with and without conditions, two conditions on one transition, a state
	// leading to itself (C to C, which restarts its time) and an "Any" with a wait.
	const auto controller = Compile(json::parse(R"({
		"parameters": {"go": "bool", "n": "int", "x": "float"},
		"states": ["A", "B", "C", "D"],
		"transitions": [
			{"from": "A", "to": "B", "after": 0.2, "when": [["go"]]},
			{"from": "A", "to": "C", "after": 0.05, "when": [["n", ">=", 2]]},
			{"from": "B", "to": "A", "after": 0.1},
			{"from": "B", "to": "D", "when": [["x", ">", 0.5], ["n", "<", 2]]},
			{"from": "C", "to": "A", "when": [["n", "==", 0]]},
			{"from": "C", "to": "C", "after": 0.3, "when": [["go"]]},
			{"from": "Any", "to": "D", "after": 0.25, "when": [["x", "<", -0.5]]},
			{"from": "D", "to": "A", "after": 0.15, "when": [["go", "!=", true]]}
		]
	})"));
	ASSERT_NE(controller, nullptr);
	MediaContent content;
	Animator& anim = content.world->scene().CreateObject("o").AddComponent<Animator>();
	anim.SetController(controller);
	// The model's own copy of the parameter values, in the controller's parameter order. The
	// switch below relies on that order: go is 0, n is 1 and x is 2.
	std::vector<AnimatorValue> values;
	for (const AnimatorParam& p : controller->Parameters())
		values.push_back(p.initial);
	int state = controller->EntryState();
	float stateTime = 0.0f;
	uint32_t seed = 12345;
	// The fixed seed makes every run draw the same sequence. The shift drops the low bits, which
	// repeat after short periods in a generator that wraps at a power of two.
	auto next = [&seed](uint32_t range) {
		seed = seed * 1664525u + 1013904223u;
		return (seed >> 8) % range;
	};
	for (int frame = 0; frame < 600; ++frame)
	{
		SCOPED_TRACE(frame);
		// Now and then one value changes, or is set to what it is already.
		switch (next(12))
		{
		// A bool is held in the integer half of the value, as 1 or 0; the float half is left at 0.
		case 0: { const bool go = next(2) != 0; anim.SetBool("go", go); values[0] = {0.0f, go ? 1 : 0}; break; }
		case 1: { const int n = static_cast<int>(next(4)); anim.SetInteger("n", n); values[1] = {0.0f, n}; break; }
		// Gives -1, -0.5, 0, 0.5 or 1, so x also lands exactly on the thresholds 0.5 and -0.5,
		// where "> 0.5" and "< -0.5" must both fail.
		case 2: { const float x = static_cast<float>(next(5)) * 0.5f - 1.0f; anim.SetFloat("x", x); values[2] = {x, 0}; break; }
		default: break;
		}
		content.Frames(1);
		// The model takes its step after the world's frame, using that frame's own delta, and adds
		// the time before it asks for a transition. Changing that order would shift the waits by a
		// frame.
		stateTime += content.world->time().DeltaTime();
		// A negative result means that no transition is taken; otherwise it is an index into
		// Transitions().
		if (const int t = controller->Choose(state, stateTime, values); t >= 0)
		{
			state = controller->Transitions()[static_cast<size_t>(t)].to;
			stateTime = 0.0f;
		}
		ASSERT_EQ(anim.CurrentState(), controller->States()[static_cast<size_t>(state)]);
		// Compared exactly, with no tolerance: skipping the transition checks must not change how
		// the frame times are summed.
		ASSERT_EQ(anim.StateTime(), stateTime);
	}
}

// An animator from whose state no transition can be taken rests, and its time in state is caught
// up when read. Against a twin on the same object that never rests (a transition whose condition
// holds for it alone waits 1e30 s), read at random from hooks before and after their places, in
// FixedUpdate, Update and LateUpdate and through the listed fields, while values change (waking
// it), the object goes off and on, and the frame time changes: both read the same, bit for bit.
TEST(Animator, ARestingAnimatorsTimeInStateReadsAsIfItHadBeenCalledEveryFrame)
{
	const auto controller = Compile(json::parse(R"({
		"parameters": {"go": "bool", "hold": "bool", "x": "float"},
		"states": ["Idle", "Run"],
		"transitions": [
			{"from": "Idle", "to": "Run", "after": 0.3, "when": [["go"]]},
			{"from": "Run", "to": "Idle", "after": 0.2, "when": [["go", "!=", true]]},
			{"from": "Idle", "to": "Run", "after": 1e30, "when": [["hold"]]},
			{"from": "Run", "to": "Idle", "after": 1e30, "when": [["hold"]]}
		]
	})"));
	ASSERT_NE(controller, nullptr);
	// Holds both animators and applies each random step to them from whichever hook calls Act.
	struct Twins
	{
		Animator* resting = nullptr;
		Animator* awake = nullptr;
		GameObject* holder = nullptr;
		Random random{11};
		int reads = 0;
		// A failed ASSERT in here leaves only this function, so the frame loop checks HasFailure()
		// to stop the test.
		void Compare(const char* where)
		{
			++reads;
			ASSERT_EQ(resting->CurrentState(), awake->CurrentState()) << where;
			ASSERT_EQ(resting->StateTime(), awake->StateTime()) << where;
		}
		void Act(const char* where)
		{
			// One number is drawn per call. Most draws do nothing, which leaves the first twin
			// long stretches in which to rest.
			switch (random.Range(0, 120))
			{
			case 0:
			{
				// The new value is read from one twin and given to both, so they never differ in
				// "go".
				const bool go = !awake->GetBool("go");
				resting->SetBool("go", go);
				awake->SetBool("go", go);
				break;
			}
			case 1:
			{
				// No transition asks about x, so this changes a value without making any
				// transition possible.
				const float x = random.Range(0.0f, 1.0f);
				resting->SetFloat("x", x);
				awake->SetFloat("x", x);
				break;
			}
			case 2: // the same value again: no change, no wake
				resting->SetBool("go", awake->GetBool("go"));
				break;
			// Both twins sit on this object and go off and on together. The cues sit on other
			// objects, so they keep running and can switch it back on.
			case 3: holder->SetActive(!holder->ActiveSelf()); break;
			case 4:
			case 5:
			case 6: Compare(where); break;
			default: break;
			}
		}
	};
	struct Cue : Component
	{
		Twins* twins = nullptr;
		const char* name = "";
		void FixedUpdate() override { twins->Act(name); }
		void Update() override { twins->Act(name); }
		void LateUpdate() override { twins->Act(name); }
	};
	MediaContent content;
	Scene& scene = content.world->scene();
	Twins twins;
	// The order of creation matters: one cue before the twins' object and one after it, so that
	// reads fall on both sides of the animators' own updates.
	Cue& before = scene.CreateObject("Before").AddComponent<Cue>();
	twins.holder = &scene.CreateObject("Twins");
	twins.resting = &twins.holder->AddComponent<Animator>();
	twins.awake = &twins.holder->AddComponent<Animator>();
	Cue& after = scene.CreateObject("After").AddComponent<Cue>();
	before.name = "before";
	after.name = "after";
	// Must be set before the first frame, since each hook of a cue uses this pointer without
	// checking it.
	before.twins = after.twins = &twins;
	twins.resting->SetController(controller);
	twins.awake->SetController(controller);
	twins.awake->SetBool("hold", true);
	// Includes a frame of no length and one of 0.021 s, so catching up cannot assume a constant
	// step or multiply a count of frames by one length.
	const float times[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.0f, 0.021f, 1.0f / 60.0f};
	float dt = times[0];
	// Kept apart from the twins' generator, so the choice of frame times does not depend on how
	// many hooks have run.
	Random draws(3);
	int rested = 0;
	for (int frame = 0; frame < 3000; ++frame)
	{
		SCOPED_TRACE(frame);
		if (draws.Range(0, 30) == 0)
			dt = times[draws.Range(0, 5)];
		content.world->Frame(dt);
		ASSERT_FALSE(HasFailure());
		// The twin must stay awake to be a reference; two resting animators could agree and both
		// be wrong.
		ASSERT_EQ(twins.awake->RestingHooks() & kHookUpdate, 0);
		rested += (twins.resting->RestingHooks() & kHookUpdate) != 0 ? 1 : 0;
		if (draws.Range(0, 20) == 0)
		{
			// As a trace reads it.
			const Fields a = FieldsOf(*twins.resting);
			const Fields b = FieldsOf(*twins.awake);
			// Reads the float through the field's pointer and not through StateTime(), so the time
			// must already be caught up when the fields are listed.
			ASSERT_EQ(*static_cast<const float*>(a.Find("stateTime")->ptr), *static_cast<const float*>(b.Find("stateTime")->ptr));
		}
	}
	twins.Compare("at the end");
	// Guards against a run that proves little: the first twin must have rested in more than a
	// third of the 3000 frames.
	EXPECT_GT(rested, 1000) << "it hardly rested";
	// Update and LateUpdate of the two cues alone make about 12000 calls, and 3 draws in 120
	// compare, so some 300 reads are to be expected.
	EXPECT_GT(twins.reads, 200);
}

// Without a controller an animator has nothing to do and rests until it is given one.
TEST(Animator, WithoutAControllerItRestsUntilItGetsOne)
{
	MediaContent content;
	Animator& anim = content.world->scene().CreateObject("o").AddComponent<Animator>();
	content.Frames(3);
	EXPECT_NE(anim.RestingHooks() & kHookUpdate, 0);
	anim.SetController(Compile(kRunner));
	// Only these four frames may count towards the time in Idle, not the three that ran before
	// there was a controller.
	content.Frames(4);
	EXPECT_EQ(anim.CurrentState(), "Idle");
	// Summed frame by frame because the check is exact: 4 * kFrame could round differently from
	// four additions.
	float since = 0.0f;
	for (int i = 0; i < 4; ++i)
		since += MediaContent::kFrame;
	EXPECT_EQ(anim.StateTime(), since) << "it counted the frames since";
	// With PosY at 0 nothing could leave Idle, so this change must be enough to get the transition
	// taken on the next frame.
	anim.SetFloat("PosY", 1.0f);
	content.Frames(1);
	EXPECT_EQ(anim.CurrentState(), "Run");
}

// Each bad document must give no controller and an error with both the path of the faulty entry
// and a piece of its message. Indices count from 0, so the second "A" in a list of states is
// reported at states[1].
TEST(AnimatorController, ErrorsNameThePlaceInTheController)
{
	struct Case
	{
		const char* doc;
		const char* field;
		const char* text;
	};
	const Case cases[] = {
		{R"({"parameters": {"a": "double"}})", "parameters.a", "expected"},
		{R"({"parameters": {"a": {"type": "int", "default": 0.5}}})", "parameters.a.default", "int"},
		{R"({"states": ["A", "A"]})", "states[1]", "duplicate"},
		{R"({"states": ["A"], "entry": "B"})", "entry", "state"},
		{R"({"states": ["A"], "transitions": [{"from": "A", "to": "B"}]})", "transitions[0].to", "state name"},
		{R"({"states": ["A"], "transitions": [{"from": "X", "to": "A"}]})", "transitions[0].from", "Any"},
		{R"({"parameters": {"p": "float"}, "states": ["A"], "transitions": [{"from": "A", "to": "A", "when": [["q", ">", 1]]}]})", "transitions[0].when[0]", "unknown parameter \"q\""},
		{R"({"parameters": {"p": "float"}, "states": ["A"], "transitions": [{"from": "A", "to": "A", "when": [["p", "=>", 1]]}]})", "transitions[0].when[0]", "comparison"},
		{R"({"parameters": {"b": "bool"}, "states": ["A"], "transitions": [{"from": "A", "to": "A", "when": [["b", ">", 0]]}]})", "transitions[0].when[0]", "== or !="},
		{R"({"parameters": {"p": "float"}, "states": ["A"], "transitions": [{"from": "A", "to": "A", "when": [["p"]]}]})", "transitions[0].when[0]", "bool"},
		{R"({"states": ["A"], "transitions": [{"from": "A", "to": "A", "after": -1}]})", "transitions[0].after", ">= 0"},
		{R"({"states": ["A"], "transitions": [{"from": "A", "to": "A", "unless": []}]})", "transitions[0].unless", "unknown key"},
		{R"({"state": ["A"]})", "state", "unknown key"},
	};
	for (const Case& c : cases)
	{
		// A new list for each case, so an error from an earlier document cannot satisfy a later
		// one.
		LoadErrors errors;
		EXPECT_EQ(AnimatorController::Parse(json::parse(c.doc), errors), nullptr) << c.doc;
		EXPECT_TRUE(HasError(errors, c.field, c.text)) << c.doc << "\n" << errors.ToString();
	}
}

TEST(AnimatorContent, ControllerIsReadOnceAndSharedByClones)
{
	MediaContent content;
	content.WriteAsset("animators/runner", kRunner.dump());
	const std::string text = R"({"root": {"name": "Runner", "components": [{"type": "Animator", "controller": "runner"}]}})";
	GameObject& a = content.Spawn("runner", text);
	// Made from a second template with the same text, so sharing the controller cannot come from
	// sharing a template.
	GameObject& b = content.world->scene().Instantiate(*content.Load("runner2", text), Vec3(0.0f), kIdentityQuat);
	Animator* animA = a.GetComponent<Animator>();
	Animator* animB = b.GetComponent<Animator>();
	ASSERT_NE(animA, nullptr);
	ASSERT_NE(animB, nullptr);
	EXPECT_NE(animA->Controller(), nullptr);
	EXPECT_EQ(animA->Controller(), animB->Controller()) << "one compiled controller per content library";
	animA->SetFloat("PosY", 1.0f);
	EXPECT_FLOAT_EQ(animB->GetFloat("PosY"), 0.0f) << "values are per animator";
	// PosY is already 1.0, but no frame has run, and a transition is taken only during a frame.
	EXPECT_EQ(animA->CurrentState(), "Idle");
}

// Covers three ways to fail: a controller that parses but is wrong, one that was never written and
// one that is not JSON. Each is reported at the component's "controller" field, and a fault inside
// the file adds its own path to the message.
TEST(AnimatorContent, BadControllerIsAnErrorNamingTheField)
{
	MediaContent content;
	content.WriteAsset("animators/broken", R"({"states": ["A"], "transitions": [{"from": "A", "to": "Nowhere"}]})");
	content.WriteAsset("animators/notjson", "{");
	struct Case
	{
		const char* controller;
		const char* text;
	};
	const Case cases[] = {
		{"broken", "transitions[0].to"},
		{"missing", "not found"},
		{"notjson", "malformed"},
	};
	for (const Case& c : cases)
	{
		// The raw string stops just after the opening quote of the controller's name; the ordinary
		// string at the end closes that quote and the brackets.
		const std::string text = std::string(R"({"root": {"name": "R", "components": [{"type": "Animator", "controller": ")") + c.controller + "\"}]}}";
		EXPECT_EQ(content.Load(std::string("t_") + c.controller, text), nullptr);
		EXPECT_TRUE(HasError(content.errors, "Animator.controller", c.text)) << content.errors.ToString();
	}
}

TEST(AnimatorContent, EveryControllerOfTheGameCompiles)
{
	// A missing or empty folder is a failure: the game's animated objects name these controllers.
	const std::filesystem::path dir = std::filesystem::path(LINEUP_SOURCE_DIR) / "content" / "assets" / "animators";
	// Must end the test here, because directory_iterator throws on a folder that does not exist.
	ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
	int controllers = 0;
	for (const auto& entry : std::filesystem::directory_iterator(dir))
	{
		if (entry.path().extension() != ".json")
			continue;
		++controllers;
		std::ifstream in(entry.path());
		// The last argument turns exceptions off: malformed text gives a discarded value, which
		// the next line reports with the file's path.
		const json doc = json::parse(in, nullptr, false);
		ASSERT_FALSE(doc.is_discarded()) << entry.path() << " is malformed JSON";
		LoadErrors errors;
		// An EXPECT, so one run lists every controller that fails to compile and does not stop at
		// the first.
		EXPECT_NE(AnimatorController::Parse(doc, errors), nullptr) << entry.path() << "\n" << errors.ToString();
	}
	EXPECT_GT(controllers, 0) << "no controller in " << dir;
}

} // namespace
} // namespace lineup
