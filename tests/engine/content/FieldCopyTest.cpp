// Copying tuning fields into a clone: plain fields copied in blocks, state and unlisted members left
// alone wherever they sit between them, owning fields and references copied one by one.
#include "engine/content/Fields.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lineup {
namespace {

/// Fields of a base class, listed by the derived one out of memory order (as BoxCollider lists its
/// base's `center` before its own `size`, and the base's `isTrigger` after).
class BaseProbe : public Component
{
public:
	bool baseFlag = false;
	Vec3 baseOffset{0.0f};
};

class CopyProbe : public BaseProbe
{
public:
	// Tuning fields end to end, with a state field and an unlisted member among them.
	float first = 0.0f;
	float stateBetween = 0.0f; // listed as state
	float afterState = 0.0f;
	int unlisted = 0;          // not reflected at all
	float afterUnlisted = 0.0f;
	bool flagA = false;
	bool flagB = false;
	bool stateFlag = false; // listed as state, right after two tuning bools
	bool flagC = false;
	Vec3 offset{0.0f};
	Color tint{1.0f};
	int count = 0;
	LayerMask mask;
	TemplateRef spawn;
	Vec2 size{0.0f};
	float last = 0.0f; // the last member: a run ending at the end of the object
	std::string label;
	Curve curve;
	ObjectRef target;
	ColorList colours;

	void Reflect(Fields& f) override
	{
		f("size", size);
		f("baseOffset", baseOffset);
		f("first", first);
		f.State("stateBetween", stateBetween);
		f("afterState", afterState);
		f("afterUnlisted", afterUnlisted);
		f("label", label);
		f("flagB", flagB);
		f("flagA", flagA);
		f.State("stateFlag", stateFlag);
		f("flagC", flagC);
		f("offset", offset);
		f("curve", curve);
		f("tint", tint);
		f("count", count);
		f("mask", mask);
		f("spawn", spawn);
		f("target", target);
		f("colours", colours);
		f("baseFlag", baseFlag);
		f("last", last);
	}
};

const Template* const kSomeTemplate = reinterpret_cast<const Template*>(&kSomeTemplate);

void FillTuning(CopyProbe& p, float k)
{
	p.baseFlag = true;
	p.baseOffset = Vec3(k, k + 1, k + 2);
	p.first = k + 3;
	p.afterState = k + 4;
	p.afterUnlisted = k + 5;
	p.flagA = true;
	p.flagB = false;
	p.flagC = true;
	p.offset = Vec3(k + 6, k + 7, k + 8);
	p.tint = Color(0.1f, 0.2f, 0.3f, 0.4f);
	p.count = static_cast<int>(k) + 9;
	p.mask = LayerMask{0x8001u};
	p.spawn = TemplateRef{kSomeTemplate};
	p.size = Vec2(k + 10, k + 11);
	p.last = k + 12;
	p.label = "a label longer than any short-string buffer";
	p.curve = Curve({{0, k, 0, 0}, {1, k + 1, 0, 0}});
	p.colours = {Color(1, 0, 0, 1), Color(0, 1, 0, 1)};
}

void FillState(CopyProbe& p, float k)
{
	p.stateBetween = k;
	p.unlisted = static_cast<int>(k) + 1;
	p.stateFlag = true;
}

void ExpectSameTuning(const CopyProbe& a, const CopyProbe& b)
{
	EXPECT_EQ(a.baseFlag, b.baseFlag);
	EXPECT_EQ(a.baseOffset, b.baseOffset);
	EXPECT_EQ(a.first, b.first);
	EXPECT_EQ(a.afterState, b.afterState);
	EXPECT_EQ(a.afterUnlisted, b.afterUnlisted);
	EXPECT_EQ(a.flagA, b.flagA);
	EXPECT_EQ(a.flagB, b.flagB);
	EXPECT_EQ(a.flagC, b.flagC);
	EXPECT_EQ(a.offset, b.offset);
	EXPECT_EQ(a.tint, b.tint);
	EXPECT_EQ(a.count, b.count);
	EXPECT_EQ(a.mask, b.mask);
	EXPECT_EQ(a.spawn, b.spawn);
	EXPECT_EQ(a.size, b.size);
	EXPECT_EQ(a.last, b.last);
	EXPECT_EQ(a.label, b.label);
	EXPECT_EQ(a.curve, b.curve);
	EXPECT_EQ(a.colours, b.colours);
}

TEST(FieldCopy, CopiesEveryTuningFieldAndNoMemberBetweenThem)
{
	CopyProbe source;
	FillTuning(source, 100.0f);
	FillState(source, 50.0f);
	// Twice into fresh copies: the first learns the type's layout, the second uses it.
	for (int pass = 0; pass < 2; ++pass)
	{
		SCOPED_TRACE(pass);
		CopyProbe copy;
		FillState(copy, -7.0f);
		CopyTuningFields(source, copy, nullptr);
		ExpectSameTuning(source, copy);
		EXPECT_EQ(copy.stateBetween, -7.0f);
		EXPECT_EQ(copy.unlisted, -6);
		EXPECT_TRUE(copy.stateFlag);
		copy.stateFlag = false;
		CopyTuningFields(source, copy, nullptr);
		EXPECT_FALSE(copy.stateFlag) << "a state bool between tuning bools was overwritten";
	}
	// Over a copy holding other values, every tuning field is replaced.
	CopyProbe other;
	FillTuning(other, 3.0f);
	other.flagB = true;
	other.baseFlag = false;
	CopyTuningFields(source, other, nullptr);
	ExpectSameTuning(source, other);
}

/// Runs of plain fields of sizes between the common ones (3, 6, 13, 20, 32 bytes), each followed by
/// a member that is not tuning: a run's copy must cover all of it and stop at its end.
class RunProbe : public Component
{
public:
	bool a1 = false, a2 = false, a3 = false;
	bool stateA = false; // listed as state
	float b1 = 0.0f;
	bool b2 = false, b3 = false;
	bool unlistedB = false; // not reflected
	Vec3 c1{0.0f};
	bool c2 = false;
	bool stateC = false; // listed as state
	Vec3 d1{0.0f};
	Vec2 d2{0.0f};
	int unlistedD = 0;
	Vec3 e1{0.0f};
	Vec3 e2{0.0f};
	Vec2 e3{0.0f};
	int unlistedE = 0;

	void Reflect(Fields& f) override
	{
		f("a1", a1);
		f("a2", a2);
		f("a3", a3);
		f.State("stateA", stateA);
		f("b1", b1);
		f("b2", b2);
		f("b3", b3);
		f("c1", c1);
		f("c2", c2);
		f.State("stateC", stateC);
		f("d1", d1);
		f("d2", d2);
		f("e1", e1);
		f("e2", e2);
		f("e3", e3);
	}
};

TEST(FieldCopy, RunsOfOddSizesAreCopiedWholeAndNoFurther)
{
	RunProbe source;
	source.a1 = source.a2 = source.a3 = true;
	source.b1 = 2.0f;
	source.b2 = source.b3 = true;
	source.c1 = Vec3(3, 4, 5);
	source.c2 = true;
	source.d1 = Vec3(6, 7, 8);
	source.d2 = Vec2(9, 10);
	source.e1 = Vec3(11, 12, 13);
	source.e2 = Vec3(14, 15, 16);
	source.e3 = Vec2(17, 18);
	source.stateA = source.unlistedB = source.stateC = false;
	source.unlistedD = source.unlistedE = 0;
	// Twice into fresh copies: the first learns the type's layout, the second uses it.
	for (int pass = 0; pass < 2; ++pass)
	{
		SCOPED_TRACE(pass);
		RunProbe copy;
		copy.stateA = copy.unlistedB = copy.stateC = true;
		copy.unlistedD = 19;
		copy.unlistedE = 20;
		CopyTuningFields(source, copy, nullptr);
		EXPECT_TRUE(copy.a1 && copy.a2 && copy.a3);
		EXPECT_EQ(copy.b1, 2.0f);
		EXPECT_TRUE(copy.b2 && copy.b3);
		EXPECT_EQ(copy.c1, source.c1);
		EXPECT_TRUE(copy.c2);
		EXPECT_EQ(copy.d1, source.d1);
		EXPECT_EQ(copy.d2, source.d2);
		EXPECT_EQ(copy.e1, source.e1);
		EXPECT_EQ(copy.e2, source.e2);
		EXPECT_EQ(copy.e3, source.e3);
		EXPECT_TRUE(copy.stateA && copy.unlistedB && copy.stateC) << "a member after a run was overwritten";
		EXPECT_EQ(copy.unlistedD, 19);
		EXPECT_EQ(copy.unlistedE, 20);
	}
}

TEST(FieldCopy, ACloneMatchesItsSourceAndItsReferencesPointIntoTheCopy)
{
	World w(ProjectSettings::Defaults());
	GameObject& root = w.scene().CreateObject("root");
	GameObject& child = w.scene().CreateObject("child", &root);
	CopyProbe& probe = root.AddComponent<CopyProbe>();
	FillTuning(probe, 20.0f);
	FillState(probe, 5.0f);
	probe.target = ObjectRef(child);
	GameObject& outside = w.scene().CreateObject("outside");
	CopyProbe& childProbe = child.AddComponent<CopyProbe>();
	FillTuning(childProbe, 40.0f);
	childProbe.target = ObjectRef(outside);

	GameObject& copy = w.scene().Clone(root, Vec3(0.0f), kIdentityQuat);
	const CopyProbe* copied = copy.GetComponent<CopyProbe>();
	ASSERT_NE(copied, nullptr);
	ExpectSameTuning(probe, *copied);
	EXPECT_EQ(copied->stateBetween, 0.0f);
	EXPECT_EQ(copied->unlisted, 0);
	EXPECT_FALSE(copied->stateFlag);
	ASSERT_EQ(copy.transform().Children().size(), 1u);
	GameObject& copiedChild = copy.transform().Children()[0]->Owner();
	EXPECT_EQ(copied->target.Get(), &copiedChild);
	const CopyProbe* copiedChildProbe = copiedChild.GetComponent<CopyProbe>();
	ASSERT_NE(copiedChildProbe, nullptr);
	ExpectSameTuning(childProbe, *copiedChildProbe);
	EXPECT_EQ(copiedChildProbe->target.Get(), &outside);

	// Owning fields are the clone's own: changing them leaves the source as it was.
	CopyProbe& mine = *copy.GetComponent<CopyProbe>();
	mine.colours.push_back(Color(0.0f));
	mine.label += "!";
	mine.curve.AddKey({2, 9, 0, 0});
	EXPECT_EQ(probe.colours.size(), 2u);
	EXPECT_EQ(probe.label, "a label longer than any short-string buffer");
	EXPECT_EQ(probe.curve.Keys().size(), 2u);
	EXPECT_FLOAT_EQ(probe.curve.Evaluate(5.0f), 21.0f);
}

TEST(FieldCopy, EmptyAndStaleReferencesAreCopiedAsTheyAre)
{
	World w(ProjectSettings::Defaults());
	GameObject& root = w.scene().CreateObject("root");
	GameObject& child = w.scene().CreateObject("child", &root);
	CopyProbe& probe = root.AddComponent<CopyProbe>();
	CopyProbe& childProbe = child.AddComponent<CopyProbe>();
	GameObject& gone = w.scene().CreateObject("gone");
	childProbe.target = ObjectRef(gone);
	w.scene().DestroyImmediate(gone);
	ASSERT_EQ(childProbe.target.Get(), nullptr);

	GameObject& copy = w.scene().Clone(root, Vec3(0.0f), kIdentityQuat);
	const CopyProbe* copied = copy.GetComponent<CopyProbe>();
	ASSERT_NE(copied, nullptr);
	EXPECT_TRUE(copied->target.SameHandle(probe.target)) << "an empty reference was changed";
	ASSERT_EQ(copy.transform().Children().size(), 1u);
	const CopyProbe* copiedChild = copy.transform().Children()[0]->Owner().GetComponent<CopyProbe>();
	ASSERT_NE(copiedChild, nullptr);
	EXPECT_EQ(copiedChild->target.Get(), nullptr);
	EXPECT_TRUE(copiedChild->target.SameHandle(childProbe.target)) << "a stale reference was not kept";
}

TEST(FieldCopy, ARemapFindsEveryCopyWhateverOrderItsPairsWereAddedIn)
{
	World w(ProjectSettings::Defaults());
	std::vector<GameObject*> sources;
	std::vector<GameObject*> copies;
	for (int i = 0; i < 4; ++i)
	{
		sources.push_back(&w.scene().CreateObject("source"));
		copies.push_back(&w.scene().CreateObject("copy"));
	}
	const GameObject* notCopied = &w.scene().CreateObject("other");
	// By address up, down and mixed: Seal must order them when they come unordered.
	std::vector<size_t> up = {0, 1, 2, 3};
	std::sort(up.begin(), up.end(), [&](size_t a, size_t b) { return sources[a] < sources[b]; });
	const std::vector<std::vector<size_t>> orders = {
		up, {up[3], up[2], up[1], up[0]}, {up[2], up[0], up[3], up[1]}, {up[0], up[1], up[3], up[2]}};
	ObjectRemap remap;
	for (size_t k = 0; k < orders.size(); ++k)
	{
		SCOPED_TRACE(k);
		remap.Clear();
		for (const size_t i : orders[k])
			remap.Add(sources[i], copies[i]);
		remap.Seal();
		for (size_t i = 0; i < sources.size(); ++i)
			EXPECT_EQ(remap.Find(sources[i]), copies[i]) << i;
		EXPECT_EQ(remap.Find(notCopied), nullptr);
	}
}

} // namespace
} // namespace lineup
