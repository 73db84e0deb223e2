// Trigger contacts: when they begin and last, their order, what ends them, and which pairs meet.
#include "PhysicsFixture.h"

#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace lineup::testing {
namespace {

using TriggerContacts = PhysicsScene;

/// Moves its object to `target` in the FixedUpdate of step `atStep`.
class MoveAt : public Component
{
public:
	int64_t atStep = 0;
	Vec3 target{0.0f};
	bool useBody = false;
	void FixedUpdate() override
	{
		if (world().StepCount() != atStep)
			return;
		if (useBody)
			gameObject().GetComponent<Rigidbody>()->MovePosition(target);
		else
			transform().SetPosition(target);
	}
};

TEST_F(TriggerContacts, BeginOnceThenStayEveryStepAfterFixedUpdate)
{
	std::vector<std::string> journal;
	Ground();
	GameObject& hero = Box("Hero", {0, 5, 0}, {1, 1, 1}, kHeroLayer, true);
	Body(hero, true);
	auto& rec = hero.AddComponent<ContactRecorder>();
	rec.journal = &journal;
	auto& move = hero.AddComponent<MoveAt>();
	move.atStep = 2;
	move.target = {0, 0.4f, 0};
	move.useBody = true;

	Steps(6);
	// The kinematic trigger moved onto the static slab in step 2's FixedUpdate touches it in step 2.
	const std::vector<std::string> expected = {
		"Hero fixed 0", "Hero fixed 1", "Hero fixed 2", "Hero enter 2", "Hero fixed 3", "Hero stay 3",
		"Hero fixed 4", "Hero stay 4", "Hero fixed 5", "Hero stay 5",
	};
	EXPECT_EQ(journal, expected);
	ASSERT_FALSE(rec.events.empty());
	EXPECT_EQ(rec.events.front().other->gameObject().Name(), "Ground");
	EXPECT_NEAR(hero.transform().Position().y, 0.4f, 1e-6f);
}

TEST_F(TriggerContacts, ContactEndsWhenTheOverlapEnds)
{
	Ground();
	GameObject& t = Box("Trigger", {0, 0.4f, 0}, {1, 1, 1}, 0, true);
	auto& rec = t.AddComponent<ContactRecorder>();
	auto& move = t.AddComponent<MoveAt>();
	move.atStep = 3;
	move.target = {0, 0.51f, 0}; // 1 cm above the slab
	Steps(8);
	ASSERT_EQ(rec.events.size(), 3u);
	EXPECT_EQ(rec.events.back().step, 2);
	// Overlapping again begins a new contact.
	t.transform().SetPosition({0, 0.49f, 0});
	rec.events.clear();
	Steps(1);
	ASSERT_EQ(rec.events.size(), 1u);
	EXPECT_TRUE(rec.events[0].enter);
}

TEST_F(TriggerContacts, DynamicBodyContactBeginsInTheStepThatMovesItIn)
{
	// No gravity, constant velocity: the overlap starts in a known step. The trigger's left face is at
	// x = -0.5; the sphere's leading point is 0.25 ahead of its centre.
	Box("Gate", {0, 0, 0}, {1, 1, 1}, 0, true);
	GameObject& ball = world->scene().CreateObject("Ball");
	ball.transform().SetPosition({-3.0f, 0, 0});
	ball.AddComponent<SphereCollider>().radius = 0.25f;
	Rigidbody& rb = Body(ball, false, false);
	rb.SetVelocity({5, 0, 0});
	auto& rec = ball.AddComponent<ContactRecorder>();
	float xAtEnter = 0.0f;
	struct Probe : Component
	{
		float* out = nullptr;
		void OnTriggerEnter(Collider&) override { *out = transform().Position().x; }
	};
	ball.AddComponent<Probe>().out = &xAtEnter;

	Steps(40);
	ASSERT_FALSE(rec.events.empty());
	ASSERT_TRUE(rec.events.front().enter);
	const float step = 5.0f * project.fixedStep;
	EXPECT_GE(xAtEnter + 0.25f, -0.5f) << "entered before touching";
	EXPECT_LT(xAtEnter - step + 0.25f, -0.5f) << "entered a step late";
}

TEST_F(TriggerContacts, ABodyShovedIntoATriggerMeetsItInTheStepOfTheShove)
{
	// A resting box, a trigger 0.55 to its right and a kinematic pusher touching it on the left: the
	// box's motion comes from the solver, so nothing before the step placed it near the trigger.
	Ground();
	GameObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1});
	Rigidbody& rb = Body(box);
	rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
	Box("Gate", {1.3f, 0.5f, 0}, {0.5f, 1, 0.5f}, 0, true);
	GameObject& pusher = Box("Pusher", {-1.0f, 0.5f, 0}, {1, 1, 1});
	Body(pusher, true, false);
	auto& rec = box.AddComponent<ContactRecorder>();
	auto& move = pusher.AddComponent<MoveAt>();
	move.atStep = 30;
	move.target = {-0.2f, 0.5f, 0};
	move.useBody = true;
	Steps(30);
	ASSERT_TRUE(rec.events.empty());
	Steps(1);
	ASSERT_GT(box.transform().Position().x + 0.5f, 1.05f) << "the shove should reach into the gate";
	ASSERT_FALSE(rec.events.empty());
	EXPECT_TRUE(rec.events.front().enter);
	EXPECT_EQ(rec.events.front().step, 30);
}

TEST_F(TriggerContacts, OrderedByColliderCreation)
{
	Ground();
	std::vector<GameObject*> triggers;
	for (int i = 0; i < 4; ++i)
		triggers.push_back(&Box(std::string("T").append(std::to_string(i)), {float(i) - 1.5f, 0.3f, 0}, {0.9f, 1, 0.9f}, 0, true));
	Steps(1);
	const auto& contacts = physics().Contacts();
	ASSERT_EQ(contacts.size(), 4u);
	for (size_t i = 0; i < contacts.size(); ++i)
	{
		// The slab was created first, so it is `a` of every pair; the triggers follow in creation order.
		EXPECT_EQ(contacts[i].a->gameObject().Name(), "Ground");
		EXPECT_EQ(&contacts[i].b->gameObject(), triggers[i]);
		EXPECT_TRUE(contacts[i].began);
	}
}

TEST_F(TriggerContacts, LastingContactsStayInOrderWhileOneOfThemEndsAndBeginsAgain)
{
	// Five triggers on the slab, their pairs held by the broadphase throughout (the lifted one stays
	// within its fattened box): one of them, first, in the middle or last of the list, lifts off and
	// comes down again, and one is switched off, while the others' contacts last.
	struct Case
	{
		const char* what;
		int lifted;
		int switchedOff;
	};
	const Case cases[] = {{"the first lifts", 0, 3}, {"the middle one lifts", 2, 4}, {"the last lifts", 4, 0}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		Restart();
		Ground();
		std::vector<GameObject*> triggers;
		for (int i = 0; i < 5; ++i)
			triggers.push_back(&Box(std::string("T").append(std::to_string(i)), {2.0f * float(i) - 4.0f, 0.4f, 0}, {1, 1, 1}, 0, true));
		auto expect = [&](const std::vector<int>& touching, const std::vector<int>& began) {
			const auto& contacts = physics().Contacts();
			ASSERT_EQ(contacts.size(), touching.size());
			for (size_t k = 0; k < contacts.size(); ++k)
			{
				EXPECT_EQ(contacts[k].a->gameObject().Name(), "Ground") << k;
				EXPECT_EQ(&contacts[k].b->gameObject(), triggers[size_t(touching[k])]) << k;
				EXPECT_EQ(contacts[k].began, std::find(began.begin(), began.end(), touching[k]) != began.end()) << k;
			}
		};
		Steps(1);
		expect({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4});
		Steps(2);
		expect({0, 1, 2, 3, 4}, {});
		auto allBut = [](int left) {
			std::vector<int> rest;
			for (int i = 0; i < 5; ++i)
				if (i != left)
					rest.push_back(i);
			return rest;
		};
		GameObject& lifted = *triggers[size_t(c.lifted)];
		lifted.transform().SetPosition({lifted.transform().Position().x, 0.51f, 0});
		const std::vector<int> others = allBut(c.lifted);
		Steps(1);
		expect(others, {});
		Steps(1);
		expect(others, {});
		lifted.transform().SetPosition({lifted.transform().Position().x, 0.49f, 0});
		Steps(1);
		expect({0, 1, 2, 3, 4}, {c.lifted});
		Steps(1);
		expect({0, 1, 2, 3, 4}, {});
		triggers[size_t(c.switchedOff)]->GetComponent<BoxCollider>()->SetEnabled(false);
		const std::vector<int> rest = allBut(c.switchedOff);
		Steps(1);
		expect(rest, {});
		Steps(1);
		expect(rest, {});
	}
}

TEST_F(TriggerContacts, AColliderResizedAtRunTimeMeetsWhatItNowReaches)
{
	// A trigger cube beside a solid one, 0.5 apart along one axis: grown along that axis it reaches
	// it from the next step on, and shrunk back it leaves again.
	struct Case
	{
		const char* what;
		Vec3 offset;
		Vec3 grown;
	};
	const Case cases[] = {
		{"along x", {1.5f, 0, 0}, {2.2f, 1, 1}},
		{"along y", {0, 1.5f, 0}, {1, 2.2f, 1}},
		{"along z", {0, 0, 1.5f}, {1, 1, 2.2f}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		Restart();
		GameObject& trigger = Box("Trigger", {0, 5, 0}, {1, 1, 1}, 0, true);
		auto& rec = trigger.AddComponent<ContactRecorder>();
		Box("Other", Vec3(0, 5, 0) + c.offset, {1, 1, 1});
		BoxCollider& box = *trigger.GetComponent<BoxCollider>();
		Steps(2);
		EXPECT_TRUE(rec.events.empty());
		box.size = c.grown;
		Steps(2);
		ASSERT_EQ(rec.events.size(), 2u);
		EXPECT_TRUE(rec.events[0].enter);
		EXPECT_FALSE(rec.events[1].enter);
		box.size = {1, 1, 1};
		rec.events.clear();
		Steps(2);
		EXPECT_TRUE(rec.events.empty());
	}
}

TEST_F(TriggerContacts, AMovingTriggerIsTestedAtItsTurnWhetherTheTurnChangedOrNot)
{
	// A bar 4 long along x and a block 1.5 off along z: the bar reaches the block only turned a
	// quarter about y. The bar is placed again before every step, now turned, now only moved, and
	// each step's contact is the one its pose gives (a pose pushed with the turn of the push before
	// keeps that turn and takes the new position).
	struct Step
	{
		const char* what;
		float turn;
		Vec3 position;
		bool touching;
	};
	const Step steps[] = {
		{"straight", 0, {0, 5, 0}, false},
		{"moved, the same turn", 0, {0.1f, 5, 0}, false},
		{"turned a quarter", 90, {0.1f, 5, 0}, true},
		{"moved along, the same turn", 90, {0.1f, 5, 0.2f}, true},
		{"moved away, the same turn", 90, {1.0f, 5, 0.2f}, false},
		{"moved back, the same turn", 90, {0, 5, 0}, true},
		{"turned back", 0, {0, 5, 0}, false},
	};
	for (const bool onBody : {false, true})
	{
		SCOPED_TRACE(onBody ? "on a kinematic body" : "alone");
		Restart();
		GameObject& bar = Box("Bar", {0, 5, 0}, {4, 0.2f, 0.2f}, 0, true);
		if (onBody)
			Body(bar, true, false);
		auto& rec = bar.AddComponent<ContactRecorder>();
		Box("Block", {0, 5, 1.5f}, {0.2f, 0.2f, 0.2f});
		for (const Step& step : steps)
		{
			SCOPED_TRACE(step.what);
			bar.transform().SetPositionAndRotation(step.position, EulerToQuat(Vec3(0, step.turn, 0)));
			rec.events.clear();
			Steps(1);
			EXPECT_EQ(!rec.events.empty(), step.touching);
		}
	}
}

TEST_F(TriggerContacts, SwitchedOffEndsSilentlyAndSwitchedOnBeginsAgain)
{
	enum class How
	{
		DisableCollider,
		DeactivateObject,
	};
	for (How how : {How::DisableCollider, How::DeactivateObject})
	{
		SCOPED_TRACE(how == How::DisableCollider ? "collider" : "object");
		Restart();
		GameObject& ground = Ground();
		auto& groundRec = ground.AddComponent<ContactRecorder>();
		GameObject& t = Box("Trigger", {0, 0.3f, 0}, {1, 1, 1}, 0, true);
		auto& rec = t.AddComponent<ContactRecorder>();
		auto set = [&](bool on) {
			if (how == How::DisableCollider)
				t.GetComponent<BoxCollider>()->SetEnabled(on);
			else
				t.SetActive(on);
		};

		Steps(3); // enter 0, stay 1, stay 2
		set(false);
		Steps(2); // nothing, and no exit callback of any kind
		set(true);
		Steps(2); // enter 5, stay 6

		const std::vector<std::pair<int64_t, bool>> expected = {{0, true}, {1, false}, {2, false}, {5, true}, {6, false}};
		for (ContactRecorder* r : {&rec, &groundRec})
		{
			std::vector<std::pair<int64_t, bool>> got;
			for (const auto& e : r->events)
				got.push_back({e.step, e.enter});
			EXPECT_EQ(got, expected);
		}
	}
}

TEST_F(TriggerContacts, ColliderSwitchedOffDuringDeliveryHearsNothing)
{
	struct SwitchOther : Component
	{
		void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
	};
	GameObject& a = Box("A", {0, 0, 0}, {1, 1, 1}, 0, true);
	a.AddComponent<SwitchOther>();
	GameObject& b = Box("B", {0.5f, 0, 0}, {1, 1, 1}, 0, true);
	auto& bRec = b.AddComponent<ContactRecorder>();
	Steps(3);
	EXPECT_TRUE(bRec.events.empty());
	EXPECT_TRUE(physics().Contacts().empty());
}

TEST_F(TriggerContacts, DestroyedObjectEndsItsContacts)
{
	GameObject& ground = Ground();
	auto& groundRec = ground.AddComponent<ContactRecorder>();
	GameObject& t = Box("Trigger", {0, 0.3f, 0}, {1, 1, 1}, 0, true);
	Steps(2);
	world->scene().Destroy(t);
	Steps(3);
	ASSERT_EQ(groundRec.events.size(), 2u);
	EXPECT_TRUE(physics().Contacts().empty());
}

TEST_F(TriggerContacts, OnlyPairsWithATriggerOnLayersThatMeet)
{
	// Hero meets Ground but not People.
	project.collides[kHeroLayer] &= ~(1u << kPeopleLayer);
	project.collides[kPeopleLayer] &= ~(1u << kHeroLayer);
	Restart();
	Ground();
	GameObject& hero = Box("Hero", {0, 0.3f, 0}, {1, 1, 1}, kHeroLayer, true);
	auto& heroRec = hero.AddComponent<ContactRecorder>();
	Box("Person", {0.5f, 0.3f, 0}, {1, 1, 1}, kPeopleLayer, true);
	Box("Crate", {0, 0.3f, 3}, {1, 1, 1}, 0, false); // solid on solid ground: no contact
	Steps(1);
	ASSERT_EQ(heroRec.events.size(), 1u);
	EXPECT_EQ(heroRec.events[0].other->gameObject().Name(), "Ground");
	// Ground-Hero and Ground-Person.
	EXPECT_EQ(physics().Contacts().size(), 2u);
}

TEST_F(TriggerContacts, BodyCollidersReportTheChildThatTouches)
{
	// A dynamic body made of two boxes (one on a child object); the trigger touches only the child's.
	GameObject& body = Box("Body", {0, 0, 0}, {1, 1, 1});
	Body(body, false, false);
	GameObject& arm = world->scene().CreateObject("Arm", &body);
	arm.transform().SetLocalPosition({3, 0, 0});
	arm.AddComponent<BoxCollider>();
	GameObject& t = Box("Trigger", {3.8f, 0, 0}, {1, 1, 1}, 0, true);
	auto& rec = t.AddComponent<ContactRecorder>();
	auto& bodyRec = body.AddComponent<ContactRecorder>();
	Steps(2);
	ASSERT_EQ(rec.events.size(), 2u);
	EXPECT_EQ(&rec.events[0].other->gameObject(), &arm);
	EXPECT_EQ(rec.events[0].other->AttachedBodyObject(), &body);
	// The body's object hears the contacts of its colliders.
	EXPECT_EQ(bodyRec.events.size(), 2u);
}

TEST_F(TriggerContacts, ABoxMadeATriggerAtRunTimeMeetsTheGroundUntilMadeSolidAgain)
{
	// The pass reads the trigger flag the collider was last placed with: a change between steps is
	// placed again before the next one, so it counts from that step on.
	Ground();
	GameObject& box = Box("Box", {0, 0.3f, 0}, {1, 1, 1});
	BoxCollider& collider = *box.GetComponent<BoxCollider>();
	auto& rec = box.AddComponent<ContactRecorder>();
	Steps(2); // solid on solid ground: nothing
	collider.isTrigger = true;
	Steps(2); // enter 2, stay 3
	collider.isTrigger = false;
	Steps(2); // nothing
	collider.isTrigger = true;
	Steps(1); // enter 6
	std::vector<std::pair<int64_t, bool>> got;
	for (const auto& e : rec.events)
		got.push_back({e.step, e.enter});
	const std::vector<std::pair<int64_t, bool>> expected = {{2, true}, {3, false}, {6, true}};
	EXPECT_EQ(got, expected);
}

TEST_F(TriggerContacts, ContactsReachTheNearestRigidbodysObjectUpTheTree)
{
	// A trigger on Child, under Parent, resting on the ground; Rigidbodies on either or both, changed
	// between two runs of steps. The collider's object hears every contact; the object of the nearest
	// Rigidbody up the tree, enabled or not, hears them too when it is another one.
	enum class Change
	{
		None,
		DisableChilds,
		DestroyChilds,
		AddOnChild,
		DestroyParents,
		DisableThenEnableChilds,
	};
	struct Case
	{
		const char* name;
		bool bodyOnChild;
		bool bodyOnParent;
		Change change;
		bool childIsBodyObjectAfter;
	};
	const Case cases[] = {
		{"body on the child", true, false, Change::None, true},
		{"body on the parent", false, true, Change::None, false},
		{"both, the child's disabled", true, true, Change::DisableChilds, true},
		{"both, the child's destroyed", true, true, Change::DestroyChilds, false},
		{"the parent's, then one added on the child", false, true, Change::AddOnChild, true},
		{"both, the parent's destroyed", true, true, Change::DestroyParents, true},
		{"both, the child's disabled and enabled again", true, true, Change::DisableThenEnableChilds, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Restart();
		Ground();
		GameObject& parent = world->scene().CreateObject("Parent");
		GameObject& child = Box("Child", {0, 0.3f, 0}, {1, 1, 1}, 0, true);
		child.SetParent(&parent);
		Rigidbody* childBody = c.bodyOnChild ? &Body(child, true, false) : nullptr;
		Rigidbody* parentBody = c.bodyOnParent ? &Body(parent, true, false) : nullptr;
		auto& childRec = child.AddComponent<ContactRecorder>();
		auto& parentRec = parent.AddComponent<ContactRecorder>();
		const Collider& collider = *child.GetComponent<BoxCollider>();

		Steps(2);
		EXPECT_EQ(childRec.events.size(), 2u);
		EXPECT_EQ(parentRec.events.size(), c.bodyOnChild ? 0u : 2u);
		switch (c.change)
		{
		case Change::None: break;
		case Change::DisableChilds: childBody->SetEnabled(false); break;
		case Change::DestroyChilds: world->scene().Destroy(*childBody); break;
		case Change::AddOnChild: Body(child, true, false); break;
		case Change::DestroyParents: world->scene().Destroy(*parentBody); break;
		case Change::DisableThenEnableChilds:
			childBody->SetEnabled(false);
			childBody->SetEnabled(true);
			break;
		}
		EXPECT_EQ(collider.AttachedBodyObject(), c.childIsBodyObjectAfter ? &child : &parent);
		Steps(2);
		EXPECT_EQ(collider.AttachedBodyObject(), c.childIsBodyObjectAfter ? &child : &parent);
		EXPECT_EQ(childRec.events.size(), 4u);
		EXPECT_EQ(parentRec.events.size() - (c.bodyOnChild ? 0u : 2u), c.childIsBodyObjectAfter ? 0u : 2u);
	}
}

TEST_F(TriggerContacts, AHookThatFreesItsTargetAtOnceEndsTheDeliveryToIt)
{
	// A coin that frees itself when touched, and a body whose arm's hook frees the whole body: the
	// components after the hook, on the freed objects, hear nothing more.
	struct FreeOnEnter : Component
	{
		ObjectRef victim;
		void OnTriggerEnter(Collider&) override
		{
			if (GameObject* v = victim.Get())
				scene().DestroyImmediate(*v);
		}
	};
	struct Case
	{
		const char* name;
		bool viaBody;
	};
	for (const Case c : {Case{"the collider's own object", false}, Case{"the body's object", true}})
	{
		SCOPED_TRACE(c.name);
		Restart();
		std::vector<std::string> journal;
		GameObject& hero = Box("Hero", {0, 0, 0}, {1, 1, 1}, kHeroLayer, true);
		hero.AddComponent<ContactRecorder>().journal = &journal;
		GameObject* touched = &Box("Coin", {0.5f, 0, 0}, {1, 1, 1}, 0, true);
		GameObject* freed = touched;
		if (c.viaBody)
		{
			freed = &Box("Body", {0.5f, 0, 0}, {0.2f, 0.2f, 0.2f});
			Body(*freed, true, false);
			touched->SetParent(freed);
			freed->AddComponent<ContactRecorder>().journal = &journal;
		}
		touched->AddComponent<FreeOnEnter>().victim = freed;
		const std::string freedName = freed->Name();
		for (int i = 0; i < 4; ++i)
			touched->AddComponent<ContactRecorder>().journal = &journal;
		Steps(3);
		for (const std::string& line : journal)
			EXPECT_TRUE(line.find(" fixed ") != std::string::npos || line.rfind("Hero", 0) == 0) << line;
		EXPECT_EQ(world->scene().FindRoot(freedName), nullptr);
	}
}

} // namespace
} // namespace lineup::testing
