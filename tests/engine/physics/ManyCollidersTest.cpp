// Colliders added in large batches (a cell map's field) are seen by queries at once and meet
// triggers from the next step, also when some of them go again or move before the step; a batch
// answers every query as the same colliders entered one at a time.
#include "PhysicsFixture.h"

#include "engine/core/Random.h"

#include <cmath>
#include <sstream>

namespace lineup::testing {
namespace {

using ManyColliders = PhysicsScene;

TEST_F(ManyColliders, ABigBatchIsQueriedAtOnceAndMeetsTriggersInTheNextStep)
{
	// 40 x 25 unit cubes in rows, as a cell map lays them.
	std::vector<GameObject*> cubes;
	for (int x = 0; x < 40; ++x)
		for (int z = 0; z < 25; ++z)
			cubes.push_back(&Box("Cube", {static_cast<float>(x), 0.5f, static_cast<float>(z)}, {1, 1, 1}, kGroundLayer));
	// Two go again before anything steps; one of them lies under the probe below.
	world->scene().DestroyImmediate(*cubes[10 * 25 + 3]);
	world->scene().DestroyImmediate(*cubes[30 * 25 + 20]);
	// One moves away before it is ever in the world: it is found where it went, not where it was made.
	cubes[5 * 25 + 5]->transform().SetPosition({100, 0.5f, 100});

	const auto hit = physics().Raycast({10, 5, 4}, {0, -1, 0}, 10.0f);
	ASSERT_TRUE(hit.has_value());
	EXPECT_EQ(&hit->collider->gameObject(), cubes[10 * 25 + 4]);
	EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
	const auto gone = physics().Raycast({10, 5, 3}, {0, -1, 0}, 10.0f);
	EXPECT_FALSE(gone.has_value());
	const auto moved = physics().Raycast({100, 5, 100}, {0, -1, 0}, 10.0f);
	ASSERT_TRUE(moved.has_value());
	EXPECT_EQ(&moved->collider->gameObject(), cubes[5 * 25 + 5]);
	EXPECT_FALSE(physics().Raycast({5, 5, 5}, {0, -1, 0}, 10.0f).has_value());

	// A trigger over four cubes' corners meets those four in the first step.
	GameObject& probe = Box("Probe", {20.5f, 1.0f, 12.5f}, {0.5f, 0.5f, 0.5f}, kGroundLayer, true);
	auto& rec = probe.AddComponent<ContactRecorder>();
	Steps(1);
	EXPECT_EQ(rec.events.size(), 4u);
}

/// One box of a field.
struct Piece
{
	Vec3 at;
	Vec3 size;
	float yaw = 0.0f;
	bool trigger = false;
};

struct Field
{
	const char* what;
	std::vector<Piece> pieces;
	float parentScale = 1.0f; ///< the pieces are children of one object of this scale
	bool worldFirst = false;  ///< ground, a resting body and a trigger are in the world before the field
};

std::vector<Piece> Rows(int columns, int rows, int triggerEvery)
{
	std::vector<Piece> pieces;
	for (int x = 0; x < columns; ++x)
		for (int z = 0; z < rows; ++z)
		{
			const int i = x * rows + z;
			pieces.push_back({{1.1f * static_cast<float>(x), 0.5f, 1.1f * static_cast<float>(z)}, Vec3(1.0f), 0.0f, triggerEvery > 0 && i % triggerEvery == 0});
		}
	return pieces;
}

std::vector<Piece> Scattered(int count, bool turned)
{
	// Tops and faces at distinct heights and places: no ray meets two faces at the same distance,
	// where the winner would be whichever Bullet happens to visit first.
	Random random(11);
	const float sizes[] = {0.5f, 1.0f, 1.7f};
	std::vector<Piece> pieces;
	for (int i = 0; i < count; ++i)
	{
		const float s = sizes[random.Range(0, 3)];
		const Vec3 size(s, s * random.Range(0.6f, 1.4f), s);
		pieces.push_back({{random.Range(0.0f, 20.0f), 0.5f * size.y + random.Range(0.0f, 0.3f), random.Range(0.0f, 20.0f)}, size, turned ? random.Range(0.0f, 90.0f) : 0.0f});
	}
	return pieces;
}

/// Builds `field` in `world`; with `oneByOne` each collider enters Bullet's world as it is made,
/// else all of them enter together at the sync that ends this. Every 13th piece goes again and
/// every 17th moves up, both before the batch enters (one by one, the moved ones enter where they
/// went: Bullet widens the tree box of an object that moves in its world, which changes no answer
/// but how near a ray may pass before the exact test, whose tolerance is not zero).
/// `faller` and `sensor` are set to the falling body's object and the trigger's recorder when there
/// are such.
void BuildField(World& world, const Field& field, bool oneByOne, GameObject*& faller, ContactRecorder*& sensor)
{
	Scene& scene = world.scene();
	if (field.worldFirst)
	{
		GameObject& ground = scene.CreateObject("Ground");
		ground.SetLayer(kGroundLayer);
		ground.transform().SetPosition({10, -0.5f, 10});
		ground.AddComponent<BoxCollider>().size = {40, 1, 40};
		// Comes to rest on the ground where the first piece will stand, half inside it.
		faller = &scene.CreateObject("Faller");
		faller->SetLayer(kPeopleLayer);
		faller->transform().SetPosition(field.pieces.front().at + Vec3(0.6f, -0.25f, 0.1f));
		faller->AddComponent<BoxCollider>().size = Vec3(0.4f);
		faller->AddComponent<Rigidbody>();
		GameObject& sensing = scene.CreateObject("Sensor");
		sensing.SetLayer(kHeroLayer);
		sensing.transform().SetPosition({3.3f, 0.5f, 3.3f});
		BoxCollider& box = sensing.AddComponent<BoxCollider>();
		box.size = {3, 2, 3};
		box.isTrigger = true;
		sensor = &sensing.AddComponent<ContactRecorder>();
		// Long enough for the body to fall asleep: a sleeping body's box is not refreshed, so only
		// the batch's own pair pass can pair it with the pieces.
		for (int i = 0; i < 200; ++i)
			world.Frame(world.time().FixedDeltaTime());
	}
	GameObject& parent = scene.CreateObject("Field");
	parent.transform().SetLocalScale(Vec3(field.parentScale));
	std::vector<GameObject*> gone;
	for (size_t i = 0; i < field.pieces.size(); ++i)
	{
		const Piece& p = field.pieces[i];
		std::string name = "P";
		name.append(std::to_string(i));
		GameObject& o = scene.CreateObject(std::move(name));
		o.SetLayer(kGroundLayer);
		o.transform().SetParent(&parent.transform(), false);
		o.transform().SetLocalPosition(p.at);
		o.transform().SetLocalRotation(glm::angleAxis(glm::radians(p.yaw), Vec3(0, 1, 0)));
		BoxCollider& box = o.AddComponent<BoxCollider>();
		box.size = p.size;
		box.isTrigger = p.trigger;
		if (i % 17 == 5)
			o.transform().SetLocalPosition(p.at + Vec3(0.0f, 3.0f, 0.0f));
		if (i % 13 == 1)
			gone.push_back(&o);
		if (oneByOne)
			world.physics().SyncTransforms();
	}
	for (GameObject* o : gone)
		scene.DestroyImmediate(*o);
	world.physics().SyncTransforms();
	// Wakes the body that rests among the pieces.
	if (faller != nullptr)
		world.physics().SetGravity(world.physics().Gravity());
}

/// Every answer the world gives about the field, as text: rays down over it and across it at
/// several heights, box sweeps down, then the trigger contacts of a probe swept across it and of
/// the trigger that was there before, and the pose of the body.
std::string Answers(World& world, float extent, const GameObject* faller, const ContactRecorder* sensor)
{
	PhysicsWorld& physics = world.physics();
	std::ostringstream out;
	out.precision(9);
	auto name = [](const Collider* c) { return c == nullptr ? std::string("-") : c->gameObject().Name(); };
	for (float x = -1.13f; x < extent; x += 0.37f)
		for (float z = -1.07f; z < extent; z += 0.37f)
		{
			out << "down " << x << ' ' << z << ": ";
			if (const auto hit = physics.Raycast({x, 10, z}, {0, -1, 0}, 20.0f))
				out << name(hit->collider) << ' ' << hit->distance << ' ' << hit->normal.x << ' ' << hit->normal.y << ' ' << hit->normal.z << '\n';
			else
				out << "miss\n";
		}
	for (float h : {0.27f, 0.61f, 1.33f, 3.4f})
		for (float a = -0.93f; a < extent; a += 0.41f)
		{
			const auto along = physics.Raycast({-5, h, a}, {1, 0, 0}, 3.0f * extent);
			const auto across = physics.Raycast({a, h, -5}, {0, 0, 1}, 3.0f * extent);
			out << "across " << h << ' ' << a << ": " << name(along ? along->collider : nullptr) << ' ' << (along ? along->distance : -1.0f) << ' ';
			out << name(across ? across->collider : nullptr) << ' ' << (across ? across->distance : -1.0f) << '\n';
		}
	// Inside one cell of the rows each: a box over two equal tops would touch both at once.
	for (float x = 0.13f; x < extent; x += 2.2f)
		for (float z = -0.11f; z < extent; z += 1.1f)
		{
			const auto hit = physics.BoxCast({x, 8, z}, Vec3(0.2f), {0, -1, 0}, kIdentityQuat, 16.0f);
			out << "sweep " << x << ' ' << z << ": " << name(hit ? hit->collider : nullptr) << ' ' << (hit ? hit->distance : -1.0f) << '\n';
		}

	GameObject& probe = world.scene().CreateObject("Probe");
	probe.SetLayer(kHeroLayer);
	BoxCollider& box = probe.AddComponent<BoxCollider>();
	box.size = {1.5f, 0.6f, 1.5f};
	box.isTrigger = true;
	auto& rec = probe.AddComponent<ContactRecorder>();
	for (int step = 0; step < 60; ++step)
	{
		const float t = static_cast<float>(step) / 60.0f;
		probe.transform().SetPosition({t * extent, 0.6f, 0.3f + 0.8f * t * extent});
		world.Frame(world.time().FixedDeltaTime());
	}
	for (const ContactRecorder::Event& e : rec.events)
		out << e.step << (e.enter ? " enter " : " stay ") << name(e.other) << '\n';
	if (sensor != nullptr)
		for (const ContactRecorder::Event& e : sensor->events)
			out << "sensor " << e.step << (e.enter ? " enter " : " stay ") << name(e.other) << '\n';
	if (faller != nullptr)
	{
		const Vec3 at = faller->transform().Position();
		out << "faller " << at.x << ' ' << at.y << ' ' << at.z << '\n';
	}
	return out.str();
}

TEST_F(ManyColliders, ABatchAnswersQueriesAndContactsAsCollidersEnteredOneByOne)
{
	const Field fields[] = {
		{"rows of unit cubes, as a cell map lays them", Rows(24, 16, 0)},
		{"cubes of three sizes and heights, touching and overlapping", Scattered(320, false)},
		{"turned cubes under a scaled parent", Scattered(300, true), 1.5f},
		{"rows with triggers among them, ground, a body and a trigger in the world before", Rows(20, 15, 7), 1.0f, true},
	};
	for (const Field& field : fields)
	{
		SCOPED_TRACE(field.what);
		const float extent = 25.0f * field.parentScale;
		World batched(project);
		batched.SetLogToStderr(false);
		GameObject* batchedFaller = nullptr;
		ContactRecorder* batchedSensor = nullptr;
		BuildField(batched, field, false, batchedFaller, batchedSensor);
		World single(project);
		single.SetLogToStderr(false);
		GameObject* singleFaller = nullptr;
		ContactRecorder* singleSensor = nullptr;
		BuildField(single, field, true, singleFaller, singleSensor);
		const std::string expected = Answers(single, extent, singleFaller, singleSensor);
		EXPECT_EQ(Answers(batched, extent, batchedFaller, batchedSensor), expected);
		// The answers are about the field: rays and sweeps hit its pieces, the probe meets them.
		EXPECT_NE(expected.find(": P"), std::string::npos);
		EXPECT_NE(expected.find(" enter P"), std::string::npos);
		EXPECT_EQ(field.worldFirst, expected.find("faller ") != std::string::npos);
		EXPECT_EQ(field.worldFirst, expected.find("sensor 200 enter P") != std::string::npos);
	}
}

} // namespace
} // namespace lineup::testing
