// Content's event calls: hooks on an object's creation, contact, destruction and game events, and
// animation events on animator states, read and checked at load.
#include "engine/anim/Animator.h"
#include "engine/content/EventHooks.h"
#include "engine/core/Scene.h"
#include "engine/media/MediaContent.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lineup {
namespace {

// Registered under the name "landed" in the fixture: content hooks it by that name, while the
// tests raise it by this id.
constexpr EventId kTestEvent = kFirstGameEvent + 3;

/// Media content plus the hooks, the colliders and two recording operations.
class EventHooksTest : public testing::Test
{
protected:
	// Components, events and operations must all be registered before anything is loaded, because
	// hook entries are checked against them at load.
	EventHooksTest()
	{
		content.registry.Register<EventHooks>("EventHooks");
		RegisterPhysicsComponents(content.registry);
		content.registry.AddEvent("landed", kTestEvent);
		// Records the name of the object the call came from as well as the text, so tests can tell
		// whose hook ran. The final nullptr means that this operation has no check of its own.
		content.registry.AddOperation({"Log.Note", OperationArg::Text,
			[this](Component& from, const EventCall& call) { calls.push_back(from.gameObject().Name() + ":" + call.text); }, nullptr});
		// The last function checks the argument at load: an empty string accepts it, other text
		// becomes the error. "Log.Count 12" is refused with "at most 9", while 1 and 2 pass.
		content.registry.AddOperation({"Log.Count", OperationArg::Int,
			[this](Component&, const EventCall& call) { calls.push_back(std::to_string(call.i)); },
			[](GameObject&, const EventCall& call) -> std::string { return call.i > 9 ? "at most 9" : ""; }});
		// A door that can go both ways, since "open" is tested for true in one direction and for
		// false in the other.
		content.WriteAsset("animators/door", R"({"parameters": {"open": "bool"}, "states": ["Shut", "Open"],
			"transitions": [{"from": "Shut", "to": "Open", "when": [["open"]]}, {"from": "Open", "to": "Shut", "when": [["open", "==", false]]}]})");
	}

	// Takes the components as bare JSON objects separated by commas, but the children as a whole
	// array with its brackets. Each call loads under a new name, while the object itself is called
	// "Box" until a test renames it.
	GameObject& Spawn(const std::string& components, const std::string& children = "[]")
	{
		std::string name = "o";
		name += std::to_string(serial++); // not "o" + to_string: GCC 12 warns falsely of overlap (-Wrestrict)
		return content.Spawn(name,
			R"({"root": {"name": "Box", "components": [)" + components + R"(], "children": )" + children + "}}");
	}

	MediaContent content;
	// One list for all objects, so it also shows the order of calls between them.
	std::vector<std::string> calls;
	int serial = 0;
};

// An error names the entry by its index from 0: with a good first entry and a bad second one it
// points to hooks[1]. Events without a controller are reported on the whole list, as there are no
// states to check any entry against.
TEST_F(EventHooksTest, BadEntriesAreContentErrorsNamingTheEntry)
{
	struct Case
	{
		const char* component;
		const char* field;
		const char* text;
	};
	const Case cases[] = {
		{R"({"type": "EventHooks", "hooks": ["create Log.Note hi"]})", "EventHooks.hooks[0]", "when: Operation"},
		{R"({"type": "EventHooks", "hooks": ["create: Log.Note a", "opened: Log.Note b"]})", "EventHooks.hooks[1]", "unknown event \"opened\""},
		{R"({"type": "EventHooks", "hooks": ["create: Sound.Play 3"]})", "EventHooks.hooks[0]", "unknown operation \"Sound.Play\""},
		{R"({"type": "EventHooks", "hooks": ["create: Log.Count three"]})", "EventHooks.hooks[0]", "takes an integer"},
		{R"({"type": "EventHooks", "hooks": ["create: Log.Count"]})", "EventHooks.hooks[0]", "takes an integer"},
		{R"({"type": "EventHooks", "hooks": ["create: Log.Count 12"]})", "EventHooks.hooks[0]", "at most 9"},
		{R"({"type": "EventHooks", "hooks": ["landed Ball: Log.Count 1"]})", "EventHooks.hooks[0]", "only \"contact\" takes a tag"},
		{R"({"type": "EventHooks", "hooks": ["create: ParticleSystem.Play Sparks"]})", "EventHooks.hooks[0]", "no object at path \"Sparks\""},
		{R"({"type": "Animator", "controller": "door", "events": ["enter Ajar: Log.Count 1"]})", "Animator.events[0]", "no state \"Ajar\""},
		{R"({"type": "Animator", "controller": "door", "events": ["Open: Log.Count 1"]})", "Animator.events[0]", "enter State"},
		{R"({"type": "Animator", "events": ["enter Open: Log.Count 1"]})", "Animator.events", "need a controller"},
	};
	for (const Case& c : cases)
	{
		const std::string text = std::string(R"({"root": {"name": "O", "components": [)") + c.component + "]}}";
		EXPECT_EQ(content.Load("bad" + std::to_string(serial++), text), nullptr) << c.component;
		EXPECT_TRUE(HasError(content.errors, c.field, c.text)) << c.component << "\n" << content.errors.ToString();
	}
}

TEST_F(EventHooksTest, CreationRunsBeforeTheFirstFrameAndRaisedEventsRunTheirCallsInOrder)
{
	// The "create" entry sits between the two "landed" ones, so the test shows that calls are
	// picked by event and then run in the order they are listed.
	GameObject& box = Spawn(R"({"type": "EventHooks", "hooks": ["landed: Log.Count 1", "create: Log.Note made", "landed: Log.Note down"]})");
	EXPECT_TRUE(calls.empty()) << "nothing runs while the object is being made";
	content.Frames(1);
	EXPECT_EQ(calls, (std::vector<std::string>{"Box:made"}));
	calls.clear();
	// Raise runs its calls before it returns; no frame is needed between it and the check.
	EventHooks::Raise(box, kTestEvent);
	EXPECT_EQ(calls, (std::vector<std::string>{"1", "Box:down"}));
	calls.clear();
	EventHooks::Raise(box, kEventPickup);
	EXPECT_TRUE(calls.empty()) << "an event nothing hooks runs nothing";
}

// The child has the same hook as its parent, so a call for it would show up as "Child:gone".
TEST_F(EventHooksTest, DestroyRunsForTheObjectItselfNotForAChildGoingWithItsParent)
{
	GameObject& parent = Spawn(R"({"type": "EventHooks", "hooks": ["destroy: Log.Note gone"]})",
		R"([{"name": "Child", "components": [{"type": "EventHooks", "hooks": ["destroy: Log.Note gone"]}]}])");
	GameObject& loose = Spawn(R"({"type": "EventHooks", "hooks": ["destroy: Log.Note gone"]})");
	// Both spawned objects are called "Box". The operation reads the name when it runs, so
	// renaming this one now is enough to tell them apart.
	loose.SetName("Loose");
	content.Frames(1);
	// Destroyed in the reverse of the order they were made, so the expected list follows the order
	// of the Destroy calls.
	content.world->scene().Destroy(loose);
	content.world->scene().Destroy(parent);
	content.Frames(1);
	EXPECT_EQ(calls, (std::vector<std::string>{"Loose:gone", "Box:gone"}));
}

TEST_F(EventHooksTest, ContactHooksFilterByTheOtherObjectsTag)
{
	GameObject& box = Spawn(R"({"type": "BoxCollider", "isTrigger": true}, {"type": "EventHooks", "hooks": ["contact: Log.Count 1", "contact Ball: Log.Count 2"]})");
	GameObject& ball = Spawn(R"({"type": "BoxCollider", "isTrigger": true})");
	ball.SetTag(Tag("Ball"));
	GameObject& wall = Spawn(R"({"type": "BoxCollider", "isTrigger": true})");
	content.Frames(1);
	EventHooks* hooks = box.GetComponent<EventHooks>();
	ASSERT_NE(hooks, nullptr);
	// The contact is passed in by hand, so the test does not depend on the physics finding an
	// overlap. The untagged wall runs only the plain hook (1); the ball runs that one and then the
	// "Ball" hook (2).
	hooks->OnTriggerEnter(*wall.GetComponent<Collider>());
	hooks->OnTriggerEnter(*ball.GetComponent<Collider>());
	EXPECT_EQ(calls, (std::vector<std::string>{"1", "1", "2"}));
}

TEST_F(EventHooksTest, AnimationEventsRunOnEachTransitionExitsFirst)
{
	// The enter event is listed before the exit event on purpose: the expected order, "unlatched"
	// then "opened", comes from the transition and not from the list.
	GameObject& door = Spawn(R"({"type": "Animator", "controller": "door", "events": [
		"enter Open: Log.Note opened", "exit Shut: Log.Note unlatched", "enter Shut: Log.Note shut",
		"enter Open: ParticleSystem.Play Dust"]})",
		R"([{"name": "Dust", "components": [{"type": "ParticleSystem"}]}])");
	// Shut is where the door starts and it has an "enter Shut" event, which must stay silent until
	// a transition leads back there.
	content.Frames(2);
	EXPECT_TRUE(calls.empty()) << "the entry state is not entered by an event";
	Animator* anim = door.GetComponent<Animator>();
	ASSERT_NE(anim, nullptr);
	anim->SetBool("open", true);
	content.Frames(1);
	EXPECT_EQ(calls, (std::vector<std::string>{"Box:unlatched", "Box:opened"}));
	// "Dust" in the event is a path from the animator's own object, so it is this door's child
	// that must be playing.
	EXPECT_TRUE(door.FindByPath("Dust")->GetComponent<ParticleSystem>()->IsPlaying());
	anim->SetBool("open", false);
	content.Frames(1);
	EXPECT_EQ(calls.back(), "Box:shut");
}

TEST_F(EventHooksTest, ACopyKeepsTheHooksOfItsTemplate)
{
	const Template* t = content.Load("hooked", R"({"root": {"name": "Gem", "components": [{"type": "EventHooks", "hooks": ["pickup: Log.Note taken"]}]}})");
	ASSERT_NE(t, nullptr) << content.errors.ToString();
	GameObject& a = content.world->scene().Instantiate(*t, Vec3(0.0f), kIdentityQuat);
	// Cloned from the live object and not from the template, so the hooks must survive a second
	// copy.
	GameObject& b = content.world->scene().Clone(a, Vec3(1.0f), kIdentityQuat);
	b.SetName("Copy");
	// The copy is raised first and must report its own name: its hooks act for the object they are
	// on, not for the one they were copied from.
	EventHooks::Raise(b, kEventPickup);
	EventHooks::Raise(a, kEventPickup);
	EXPECT_EQ(calls, (std::vector<std::string>{"Copy:taken", "Gem:taken"}));
}

} // namespace
} // namespace lineup
