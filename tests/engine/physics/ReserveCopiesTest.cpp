// Room taken ahead for objects a level makes in play (World::ReserveCopies): it is taken at the end
// of the asking frame, beyond what the world then holds, asks of one frame add up, copies made within
// it move none of the scene's lists, and a world with the room plays exactly as one without it. Room
// asked for now (World::ReserveCopiesNow) is there for copies made at once.
#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace lineup::testing {
namespace {

struct ReserveCopies : PhysicsScene
{
	const Tag kTouch{"Touch"};

	/// A blob as spreading creatures are: a body with a box, and a tagged trigger child.
	GameObject& Blob(const Vec3& at)
	{
		GameObject& blob = Box("Blob", at, {0.8f, 0.8f, 0.8f}, kPeopleLayer);
		Body(blob);
		GameObject& touch = world->scene().CreateObject("Touch", &blob);
		touch.SetLayer(kPeopleLayer);
		touch.SetTag(kTouch);
		BoxCollider& trigger = touch.AddComponent<BoxCollider>();
		trigger.size = Vec3(1.1f);
		trigger.isTrigger = true;
		return blob;
	}

	/// `copies` clones of `blob`, a few each step, in rows touching one another (their triggers
	/// overlap), every fourth dropped on top of an earlier one.
	void Spread(GameObject& blob, int copies)
	{
		for (int i = 0; i < copies; ++i)
		{
			const bool stacked = i % 4 == 3;
			const Vec3 at(static_cast<float>(i % 6) - 2.5f, stacked ? 2.5f : 0.4f, static_cast<float>(i / 6) - 2.5f);
			world->scene().Clone(blob, at, kIdentityQuat);
			if (i % 3 == 2)
				Steps(1);
		}
		Steps(30);
	}

	size_t ObjectRoom() const { return world->scene().Objects().capacity() - world->scene().Objects().size(); }
	size_t ComponentRoom() const
	{
		const Scene& s = world->scene();
		return std::min(s.ComponentsInOrder().capacity() - s.ComponentsInOrder().size(), s.ComponentPassHooksInOrder().capacity() - s.ComponentPassHooksInOrder().size());
	}
};

TEST_F(ReserveCopies, TheRoomIsTakenAtTheFramesEndBeyondWhatTheWorldThenHolds)
{
	// Split into one ask or several within the frame, the room is for all of them.
	const std::vector<std::vector<int>> splits{{36}, {12, 24}, {10, 10, 10, 6}};
	for (const std::vector<int>& asks : splits)
	{
		Restart();
		Ground();
		GameObject& blob = Blob({0.0f, 0.4f, 0.0f});
		Steps(2);
		for (const int copies : asks)
			world->ReserveCopies(blob, static_cast<size_t>(copies));
		// Made after the asks in the same frame, as a level's own pieces are after its spawners'
		// Awake: they must not eat into the room.
		for (int i = 0; i < 5; ++i)
			Blob({10.0f + 2.0f * static_cast<float>(i), 0.4f, 8.0f});
		Steps(1);
		const std::string label = "asks: " + std::to_string(asks.size());
		// A blob is two objects and three components (box, body, trigger).
		EXPECT_GE(ObjectRoom(), 72u) << label;
		EXPECT_GE(ComponentRoom(), 108u) << label;
		const PhysicsWorld::Room room = physics().Headroom();
		EXPECT_GE(room.colliders, 72u) << label;
		EXPECT_GE(room.bodies, 36u) << label;

		// Copies within the room move none of the scene's lists.
		const GameObject* const* objects = world->scene().Objects().data();
		const Component* const* components = world->scene().ComponentsInOrder().data();
		Spread(blob, 36);
		EXPECT_EQ(world->scene().Objects().data(), objects) << label;
		EXPECT_EQ(world->scene().ComponentsInOrder().data(), components) << label;
	}
}

TEST_F(ReserveCopies, TakenNowTheRoomHoldsCopiesMadeInTheSameFrame)
{
	// A pass that builds a field in one go (the cell map's) asks for its room before making it:
	// none of the scene's lists may move while the copies are made, in that frame, and the rest of
	// the scene's objects and its later frames are not in the way.
	Ground();
	GameObject& blob = Blob({0.0f, 0.4f, 0.0f});
	Steps(2);
	const GameObject* kinds[] = {&blob, nullptr};
	world->ReserveCopiesNow(kinds, 40);
	EXPECT_GE(ObjectRoom(), 80u);
	EXPECT_GE(ComponentRoom(), 120u);
	const GameObject* const* objects = world->scene().Objects().data();
	const Component* const* components = world->scene().ComponentsInOrder().data();
	for (int i = 0; i < 40; ++i)
		world->scene().Clone(blob, Vec3(static_cast<float>(i % 8) - 4.0f, 0.4f, static_cast<float>(i / 8) + 2.0f), kIdentityQuat);
	EXPECT_EQ(world->scene().Objects().data(), objects);
	EXPECT_EQ(world->scene().ComponentsInOrder().data(), components);
	Steps(3);
	EXPECT_EQ(world->scene().Objects().size(), 3u + 2u * 40u) << "the ground, the blob and its copies";
}

TEST_F(ReserveCopies, AskedInAnEarlierFrameTheRoomIsNotAskedAgain)
{
	Ground();
	GameObject& blob = Blob({0.0f, 0.4f, 0.0f});
	world->ReserveCopies(blob, 20);
	Steps(1);
	const size_t objects = world->scene().Objects().capacity();
	// Nothing asked in this frame: its end takes nothing more.
	Steps(3);
	EXPECT_EQ(world->scene().Objects().capacity(), objects);
	EXPECT_GE(physics().Headroom().bodies, 20u);
}

TEST_F(ReserveCopies, AWorldWithTheRoomPlaysAsOneWithout)
{
	// Poses after the copies settled and every step's trigger contacts, by object and collider.
	auto play = [this](bool reserve) {
		Restart();
		Ground();
		GameObject& blob = Blob({0.0f, 0.4f, 0.0f});
		Steps(2);
		if (reserve)
			world->ReserveCopies(blob, 60);
		Steps(1);
		std::vector<std::string> record;
		const Scene& scene = world->scene();
		auto names = [&scene](const Collider* c) {
			const GameObject& o = c->gameObject();
			size_t place = 0;
			while (place < scene.Objects().size() && scene.Objects()[place] != &o)
				++place;
			return std::to_string(place);
		};
		for (int i = 0; i < 48; ++i)
		{
			const bool stacked = i % 4 == 3;
			world->scene().Clone(blob, Vec3(static_cast<float>(i % 6) - 2.5f, stacked ? 2.5f : 0.4f, static_cast<float>(i / 6) - 2.5f), kIdentityQuat);
			Steps(1);
			for (const TriggerContact& c : physics().Contacts())
				if (c.a != nullptr && c.b != nullptr)
					record.push_back(names(c.a) + "-" + names(c.b) + (c.began ? " began" : ""));
		}
		Steps(40);
		for (const GameObject* o : scene.Objects())
		{
			const Vec3 p = o->transform().Position();
			const Quat q = o->transform().Rotation();
			char line[160];
			std::snprintf(line, sizeof line, "%a %a %a %a %a %a %a", p.x, p.y, p.z, q.w, q.x, q.y, q.z);
			record.emplace_back(line);
		}
		return record;
	};
	const std::vector<std::string> without = play(false);
	const std::vector<std::string> with = play(true);
	ASSERT_GT(without.size(), 100u) << "the copies should touch";
	EXPECT_EQ(with, without);
}

} // namespace
} // namespace lineup::testing
