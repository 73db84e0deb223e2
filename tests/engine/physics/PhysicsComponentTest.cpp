// The physics components as content sees them: registered names, tuning fields, load checks, scale.
#include "PhysicsFixture.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace lineup::testing {
namespace {

// Each type is created by its registered name and its fields are looked up one at a time, so a
// lost name or a dropped tuning flag fails here. Fields beyond the listed ones go unnoticed.
TEST(PhysicsComponents, RegisteredWithTheirTuningFields)
{
	ComponentRegistry registry;
	RegisterPhysicsComponents(registry);
	struct Case
	{
		const char* type;
		std::vector<std::string> fields;
	};
	const Case cases[] = {
		{"BoxCollider", {"center", "size", "isTrigger"}},
		{"SphereCollider", {"center", "radius", "isTrigger"}},
		{"CapsuleCollider", {"center", "radius", "height", "direction", "isTrigger"}},
		{"Rigidbody", {"isKinematic", "useGravity", "mass", "freezePositionX", "freezePositionY", "freezePositionZ", "freezeRotationX", "freezeRotationY", "freezeRotationZ"}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.type);
		std::unique_ptr<Component> component = registry.Create(c.type);
		// Ends the whole test on a null, as the next line dereferences the component; the
		// remaining cases then do not run.
		ASSERT_NE(component, nullptr);
		Fields fields = FieldsOf(*component);
		for (const std::string& name : c.fields)
		{
			const FieldInfo* f = fields.Find(name);
			ASSERT_NE(f, nullptr) << name;
			EXPECT_TRUE(f->tuning) << name;
		}
	}
	// Finding the name does not prove which class was made, so the cast checks it. The temporary
	// owner frees the component with this statement: the pointer may only be compared with null.
	EXPECT_NE(dynamic_cast<BoxCollider*>(registry.Create("BoxCollider").get()), nullptr);
}

TEST(PhysicsComponents, LoadRejectsNegativeSizes)
{
	// A fresh LoadErrors for each call keeps the counts apart: a second check of the same
	// component does not add to the first.
	auto errorsOf = [](Component& c) {
		LoadErrors errors;
		c.OnLoaded(errors);
		return errors.Count();
	};
	BoxCollider box;
	EXPECT_EQ(errorsOf(box), 0u);
	box.size = {1, -1, 1};
	EXPECT_EQ(errorsOf(box), 1u);
	SphereCollider sphere;
	sphere.radius = -0.1f;
	EXPECT_EQ(errorsOf(sphere), 1u);
	CapsuleCollider capsule;
	EXPECT_EQ(errorsOf(capsule), 0u);
	capsule.height = -1;
	capsule.direction = 3;
	// Height and direction each report their own error, so the check does not stop at the first
	// bad field.
	EXPECT_EQ(errorsOf(capsule), 2u);
	Rigidbody body;
	// Zero is already an error for a mass, not just a negative value.
	body.mass = 0;
	EXPECT_EQ(errorsOf(body), 1u);
}

using ColliderShapes = PhysicsScene;

// The colliders stand 3 apart in x, so each ray meets one of them alone.
TEST_F(ColliderShapes, ShapesFollowCentreAndLossyScale)
{
	// Each collider stands over the ray at x; the ray from y = 10 measures its top.
	GameObject& parent = world->scene().CreateObject("Parent");
	parent.transform().SetLocalScale({1, 2, 1});

	GameObject& box = world->scene().CreateObject("Box", &parent);
	box.AddComponent<BoxCollider>().center = {0, 1, 0}; // local top at 1.5, scaled by 2: 3

	GameObject& sphere = world->scene().CreateObject("Sphere");
	sphere.transform().SetPosition({3, 0, 0});
	sphere.transform().SetLocalScale({1, 3, 0.5f});
	sphere.AddComponent<SphereCollider>().radius = 0.5f; // largest scale: 1.5

	GameObject& capsule = world->scene().CreateObject("Capsule");
	capsule.transform().SetPosition({6, 0, 0});
	capsule.transform().SetEulerAngles({0, 0, 90}); // its local x axis now points up
	CapsuleCollider& cap = capsule.AddComponent<CapsuleCollider>();
	cap.direction = 0;
	// The height includes the round caps: the top is at 4 / 2 = 2, not at 2 + 0.5.
	cap.height = 4;
	cap.radius = 0.5f;

	Steps(1);
	const std::pair<float, float> expected[] = {{0.0f, 3.0f}, {3.0f, 1.5f}, {6.0f, 2.0f}};
	for (auto [x, top] : expected)
	{
		SCOPED_TRACE(x);
		const auto hit = physics().Raycast({x, 10, 0}, {0, -1, 0}, 20, LayerMask::All());
		ASSERT_TRUE(hit);
		EXPECT_NEAR(10.0f - hit->distance, top, 1e-3f);
	}

	// Shape fields changed at run time take effect at the next step.
	box.GetComponent<BoxCollider>()->size = {1, 2, 1};
	// The local top is now 1 + 2 / 2 = 2, which the parent's scale doubles to 4.
	Steps(1);
	const auto hit = physics().Raycast({0, 10, 0}, {0, -1, 0}, 20, LayerMask::All());
	ASSERT_TRUE(hit);
	EXPECT_NEAR(10.0f - hit->distance, 4.0f, 1e-3f);
}

} // namespace
} // namespace lineup::testing
