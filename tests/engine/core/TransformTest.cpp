// Kept world poses: every read gives what the walk up the parents gives, bit for bit, and the world
// version moves exactly when the transform's or an ancestor's pose or place changed since the last read.
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace lineup {
namespace {

Vec3 WalkedPosition(const Transform& t)
{
	Vec3 p = t.LocalPosition();
	for (const Transform* a = t.Parent(); a != nullptr; a = a->Parent())
		p = a->LocalPosition() + a->LocalRotation() * (a->LocalScale() * p);
	return p;
}

Quat WalkedRotation(const Transform& t)
{
	Quat q = t.LocalRotation();
	for (const Transform* a = t.Parent(); a != nullptr; a = a->Parent())
		q = a->LocalRotation() * q;
	return q;
}

template <class T>
bool SameBits(const T& a, const T& b)
{
	return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// The same bits in every component, or NaN in both (which NaN a sum of NaNs gives depends on the
/// order the compiler puts its operands in).
bool SameFloats(const Vec3& a, const Vec3& b)
{
	for (int i = 0; i < 3; ++i)
		if (!(std::isnan(a[i]) && std::isnan(b[i])) && std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
			return false;
	return true;
}

// a -> b -> c -> d, b -> e, and f on its own; each with a turned, scaled, shifted local pose.
struct Tree
{
	World world{ProjectSettings::Defaults()};
	std::map<std::string, Transform*> t;
	// Changed since it was last read: its own pose, an ancestor's, or its place.
	std::map<std::string, bool> changed;
	std::map<std::string, uint64_t> lastVersion;

	Tree()
	{
		Make("a", nullptr);
		Make("b", "a");
		Make("c", "b");
		Make("d", "c");
		Make("e", "b");
		Make("f", nullptr);
		float k = 1.0f;
		for (auto& [name, tr] : t)
		{
			tr->SetLocalPosition(Vec3(0.3f * k, -1.7f + k, 2.1f / k));
			tr->SetLocalEulerAngles(Vec3(11.0f * k, 37.0f * k, -5.0f * k));
			tr->SetLocalScale(Vec3(1.0f + 0.1f * k, 0.9f, 1.3f - 0.05f * k));
			k += 1.0f;
		}
		for (auto& [name, tr] : t)
			ReadAndCheck(name, true);
	}
	void Make(const char* name, const char* parent)
	{
		GameObject* p = parent == nullptr ? nullptr : &t[parent]->Owner();
		t[name] = &world.scene().CreateObject(name, p).transform();
		changed[name] = true;
	}
	/// Marks `name` and everything under it as changed.
	void Moved(const std::string& name)
	{
		changed[name] = true;
		for (const Transform* c : t[name]->Children())
			Moved(c->Owner().Name());
	}
	void ReadAndCheck(const std::string& name, bool first = false)
	{
		SCOPED_TRACE(name);
		const Transform& tr = *t[name];
		const uint64_t v = tr.WorldVersion();
		EXPECT_NE(v, 0u);
		if (!first)
		{
			if (changed[name])
				EXPECT_NE(v, lastVersion[name]) << "a change above went unseen";
			else
				EXPECT_EQ(v, lastVersion[name]) << "nothing above changed";
		}
		EXPECT_TRUE(SameBits(tr.Position(), WalkedPosition(tr)));
		EXPECT_TRUE(SameBits(tr.Rotation(), WalkedRotation(tr)));
		// Asked again, the same.
		EXPECT_EQ(tr.WorldVersion(), v);
		EXPECT_TRUE(SameBits(tr.Position(), WalkedPosition(tr)));
		lastVersion[name] = v;
		changed[name] = false;
	}
};

TEST(TransformKeptPose, ReadsAsTheWalkUpTheParentsAndItsVersionMovesWithEveryChangeAbove)
{
	struct Step
	{
		const char* what;
		std::function<void(Tree&)> change;
		std::vector<std::string> moved; ///< roots of the subtrees the change moves
		std::vector<std::string> read;  ///< read after the change, in this order; the rest wait
	};
	const std::vector<Step> steps = {
		{"the root moves, only the deepest is read", [](Tree& x) { x.t["a"]->SetLocalPosition(Vec3(4, 5, 6)); }, {"a"}, {"d"}},
		{"the root moves again while its children wait", [](Tree& x) { x.t["a"]->SetLocalEulerAngles(Vec3(0, 80, 10)); }, {"a"}, {"b", "e"}},
		{"a middle one turns after a child of it was read", [](Tree& x) { x.t["b"]->SetLocalEulerAngles(Vec3(5, 5, 5)); }, {"b"}, {"e"}},
		{"and turns again: the child read since must see it", [](Tree& x) { x.t["b"]->SetLocalRotation(Quat(0.9f, 0.1f, 0.3f, 0.2f)); }, {"b"}, {"a", "b", "c", "d", "e", "f"}},
		{"a leaf moves alone", [](Tree& x) { x.t["d"]->SetLocalScale(Vec3(2, 2, 2)); x.t["d"]->SetLocalPosition(Vec3(1, 0, 0)); }, {"d"}, {"c", "d"}},
		{"nothing changes", [](Tree&) {}, {}, {"a", "b", "c", "d", "e", "f"}},
		{"a scale above, read from the top", [](Tree& x) { x.t["b"]->SetLocalScale(Vec3(0.5f, 3, 1)); }, {"b"}, {"a", "b", "c", "d", "e"}},
		{"a waiting subtree moves under another root, keeping its world pose",
			[](Tree& x) { x.t["a"]->SetLocalPosition(Vec3(-1, -2, -3)); x.t["c"]->Owner().SetParent(&x.t["f"]->Owner(), true); }, {"a", "c"}, {"e"}},
		{"its new root turns", [](Tree& x) { x.t["f"]->SetLocalEulerAngles(Vec3(30, 60, 90)); }, {"f"}, {"d", "c", "f"}},
		{"a subtree moves under a parent that waits for a read, keeping its local pose",
			[](Tree& x) { x.t["b"]->SetLocalPosition(Vec3(7, 7, 7)); x.t["c"]->Owner().SetParent(&x.t["e"]->Owner(), false); }, {"b", "c"}, {"d"}},
		{"the tree becomes a root again", [](Tree& x) { x.t["c"]->Owner().SetParent(nullptr, true); }, {"c"}, {"a", "b", "c", "d", "e", "f"}},
		{"world setters through the parents", [](Tree& x) { x.t["e"]->SetPosition(Vec3(1, 2, 3)); x.t["e"]->SetRotation(Quat(0.5f, 0.5f, 0.5f, 0.5f)); }, {"e"}, {"e", "b"}},
		{"a parent waits for a read while a root is read", [](Tree& x) { x.t["b"]->SetLocalPosition(Vec3(0, 1, 0)); }, {"b"}, {"c"}},
		{"the root just read moves under the waiting parent, keeping its world pose",
			[](Tree& x) { x.t["c"]->Owner().SetParent(&x.t["e"]->Owner(), true); }, {"c"}, {"c"}},
		{"an ancestor of its new parent turns", [](Tree& x) { x.t["b"]->SetLocalEulerAngles(Vec3(0, 0, 45)); }, {"b"}, {"d", "c"}},
		// A turn keeps a known world position, a move a known rotation: only while nothing else changed.
		{"one just read turns", [](Tree& x) { x.t["c"]->SetLocalRotation(Quat(0.8f, 0.2f, -0.1f, 0.3f)); }, {"c"}, {"d", "c"}},
		{"one just read moves", [](Tree& x) { x.t["c"]->SetLocalPosition(Vec3(0.5f, -2, 4)); }, {"c"}, {"c", "d"}},
		{"one just read turns and moves", [](Tree& x) { x.t["c"]->SetLocalRotationNormalized(glm::normalize(Quat(0.6f, -0.3f, 0.2f, 0.1f))); x.t["c"]->SetLocalPosition(Vec3(1, 1, 1)); }, {"c"}, {"c", "d"}},
		{"one just read moves and turns", [](Tree& x) { x.t["c"]->SetLocalPosition(Vec3(2, 0, -1)); x.t["c"]->SetLocalEulerAngles(Vec3(3, 60, 9)); }, {"c"}, {"c"}},
		{"its parent moves, then it turns", [](Tree& x) { x.t["e"]->SetLocalPosition(Vec3(-3, 2, 1)); x.t["c"]->SetLocalRotation(Quat(0.7f, 0.1f, 0.1f, -0.4f)); }, {"e"}, {"c", "d"}},
		{"its grandparent turns, then it moves", [](Tree& x) { x.t["b"]->SetLocalEulerAngles(Vec3(20, 10, 0)); x.t["c"]->SetLocalPosition(Vec3(0, 3, 0)); }, {"b"}, {"c", "d", "e"}},
		{"a world move, then a world turn", [](Tree& x) { x.t["c"]->SetPosition(Vec3(4, -4, 4)); x.t["c"]->SetRotation(Quat(0.5f, -0.5f, 0.5f, 0.5f)); }, {"c"}, {"c", "d"}},
	};
	Tree x;
	for (const Step& s : steps)
	{
		SCOPED_TRACE(s.what);
		s.change(x);
		for (const std::string& m : s.moved)
			x.Moved(m);
		for (const std::string& r : s.read)
			x.ReadAndCheck(r);
	}
}

// A turn keeps a known world position only while the transform itself is as it was when the position
// was worked out: moved under another parent (keeping its local pose), it must not, even where the
// new parent's world version reads what the old one's did (two roots read once each).
TEST(TransformKeptPose, ATurnAfterAMoveUnderAnotherParentReadsTheNewPosition)
{
	for (const bool turnFirst : {false, true})
	{
		SCOPED_TRACE(turnFirst ? "turned, then moved under the other root" : "moved under the other root, then turned");
		World world{ProjectSettings::Defaults()};
		GameObject& one = world.scene().CreateObject("one");
		GameObject& two = world.scene().CreateObject("two");
		one.transform().SetLocalPosition(Vec3(1, 2, 3));
		two.transform().SetLocalPosition(Vec3(-5, 0, 7));
		two.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
		GameObject& child = world.scene().CreateObject("child", &one);
		Transform& t = child.transform();
		t.SetLocalPosition(Vec3(0.5f, 0, 2));
		(void)one.transform().WorldVersion();
		(void)two.transform().WorldVersion();
		ASSERT_EQ(one.transform().WorldVersion(), two.transform().WorldVersion());
		EXPECT_TRUE(SameBits(t.Position(), WalkedPosition(t)));
		const Quat turn(0.8f, 0.0f, 0.6f, 0.0f);
		if (turnFirst)
			t.SetLocalRotation(turn);
		child.SetParent(&two, false);
		if (!turnFirst)
			t.SetLocalRotation(turn);
		EXPECT_TRUE(SameBits(t.Position(), WalkedPosition(t)));
		EXPECT_TRUE(SameBits(t.Rotation(), WalkedRotation(t)));
	}
}

// Unturned, unscaled parents (a level's root) take points into their space by their position alone;
// every point, zeros of both signs, subnormals, infinities and NaNs among them, lands where the
// general formula puts it, bit for bit, through such parents and others.
TEST(TransformKeptPose, PointsTakenIntoUnturnedParentsLandWhereTheGeneralFormulaPutsThem)
{
	const float inf = std::numeric_limits<float>::infinity();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float values[] = {1.5f, -2.25f, 1e-40f, -1e-40f, 3e38f, 0.0f, -0.0f, inf, -inf, nan, 1e-3f};
	const Quat rotations[] = {Quat(1, 0, 0, 0), Quat(1, -0.0f, 0, -0.0f), glm::normalize(Quat(0.9f, 0.1f, -0.3f, 0.2f))};
	const Vec3 scales[] = {Vec3(1, 1, 1), Vec3(1, 1, 2), Vec3(-1, 1, 1)};
	const Vec3 shifts[] = {Vec3(0, 0, 0), Vec3(-0.0f, 5, -7.5f)};
	auto general = [](const Transform& t, const Vec3& p) { return t.LocalPosition() + t.LocalRotation() * (t.LocalScale() * p); };
	auto generalInverse = [](const Transform& t, const Vec3& w) {
		const Vec3 d = glm::inverse(t.LocalRotation()) * (w - t.LocalPosition());
		auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
		return Vec3(safeDiv(d.x, t.LocalScale().x), safeDiv(d.y, t.LocalScale().y), safeDiv(d.z, t.LocalScale().z));
	};
	World world{ProjectSettings::Defaults()};
	GameObject& root = world.scene().CreateObject("root");
	GameObject& child = world.scene().CreateObject("child", &root);
	Transform& r = root.transform();
	Transform& c = child.transform();
	c.SetLocalPosition(Vec3(0.25f, -1, 2));
	c.SetLocalRotation(Quat(0.8f, 0.0f, 0.6f, 0.0f));
	for (const Quat& q : rotations)
		for (const Vec3& s : scales)
			for (const Vec3& shift : shifts)
			{
				r.SetLocalPosition(shift);
				// Set as it is: SetLocalRotation normalizes, which leaves these as they are.
				r.SetLocalRotation(q);
				r.SetLocalScale(s);
				for (float x : values)
					for (float y : {values[0], values[5], values[6], values[7], values[2]})
						for (float z : {values[1], values[6], values[9]})
						{
							const Vec3 p(x, y, z);
							SCOPED_TRACE(testing::Message() << "q " << q.w << " " << q.x << " s " << s.x << " " << s.z << " p " << x << " " << y << " " << z);
							EXPECT_TRUE(SameFloats(r.InverseTransformPoint(p), generalInverse(r, p)));
							EXPECT_TRUE(SameFloats(c.InverseTransformPoint(p), generalInverse(c, generalInverse(r, p))));
							c.SetLocalPosition(p);
							EXPECT_TRUE(SameFloats(c.Position(), general(r, p)));
						}
			}
}

} // namespace
} // namespace lineup
