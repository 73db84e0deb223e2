// The single file placed in one walk along the trail: every figure where the per-figure walk in
// plain floats puts it, on an irregular trail and along a run.
#include "game/hero/HeroFixture.h"

#include "engine/core/Random.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace lineup {
namespace {

using SingleFile = HeroTest;

/// The per-figure walk as the rule reads, in floats: from the newest entry back, subtracting each
/// piece from what is left.
std::optional<std::array<Vec3, 2>> PlainWalk(const Vec3PieceList& positions, const Vec3PieceList& angles, float dB, Vec3 c)
{
	std::ptrdiff_t k = static_cast<std::ptrdiff_t>(positions.size()) - 1;
	float r = dB;
	while (r > 0.0f)
	{
		if (k < 0)
			return std::nullopt;
		const Vec3& p = positions[static_cast<size_t>(k)];
		const float s = std::hypot(c.x - p.x, c.z - p.z);
		if (s >= r)
		{
			const size_t o = static_cast<size_t>(k > 0 ? k - 1 : 0);
			return std::array<Vec3, 2>{Vec3(c.x - r * (c.x - p.x) / s, positions[o].y, c.z - r * (c.z - p.z) / s), angles[o]};
		}
		r -= s;
		c = p;
		--k;
	}
	return std::nullopt;
}

std::vector<GameObject*> AddFigures(HeroTest& t, int count, const Vec3& at)
{
	std::vector<GameObject*> figures;
	for (int i = 0; i < count; ++i)
	{
		GameObject& f = t.game.scene().CreateObject("Figure");
		f.transform().SetPosition(at);
		t.S<std::vector<ObjectRef>>("snakesList").push_back(ObjectRef(f));
		figures.push_back(&f);
	}
	return figures;
}

TEST_F(SingleFile, EveryFigureOnAnIrregularTrailStandsWhereThePlainWalkPutsIt)
{
	GroundStrip(-100.0f, 100.0f, 0.0f, 200.0f);
	SpawnHero();
	StartStanding();
	// An irregular trail of about 100 units: pieces from 0 (a repeated entry) to 0.6 units, turns of
	// up to 60 degrees, heights and angles that differ from entry to entry.
	auto& positions = S<Vec3PieceList>("savedPositionsList");
	auto& angles = S<Vec3PieceList>("savedAnglesList");
	positions.assign(1, Vec3(0.0f));
	angles.assign(1, Vec3(0.0f));
	Random random(5);
	float heading = 0.0f;
	for (int i = 0; i < 330; ++i)
	{
		heading += random.Range(-60.0f, 60.0f) * (i % 25 == 0 ? 1.0f : 0.05f);
		const float step = i % 97 == 0 ? 0.0f : random.Range(0.05f, 0.6f);
		const Vec3 last = positions.back();
		positions.push_back(Vec3(last.x + step * std::sin(heading * kDegToRad), random.Range(0.0f, 0.5f), last.z + step * std::cos(heading * kDegToRad)));
		angles.push_back(Vec3(0.0f, std::fmod(heading + 360.0f, 360.0f), 0.0f));
	}
	heroObject->transform().SetPosition(positions.back());
	S<Vec3>("prevPos") = positions.back();
	float trail = 0.0f;
	for (size_t i = 1; i < positions.size(); ++i)
		trail += std::hypot(positions[i].x - positions[i - 1].x, positions[i].z - positions[i - 1].z);
	ASSERT_GT(trail, 90.0f);
	ASSERT_LT(trail, 110.0f);

	const Vec3 parked(50.0f, 0.0f, 50.0f);
	const std::vector<GameObject*> figures = AddFigures(*this, 120, parked);
	Steps(1); // standing: no new entry, every figure placed

	int placed = 0;
	for (size_t i = 0; i < figures.size(); ++i)
	{
		SCOPED_TRACE(i);
		// Against the plain per-figure walk, not the hero's own search, which shares the line's walk.
		const auto own = PlainWalk(hero->SavedPositionsList(), hero->SavedAnglesList(), static_cast<float>(i + 1), HeroPosition());
		if (!own)
		{
			// Beyond the end of the trail: left where it was.
			EXPECT_EQ(figures[i]->transform().Position(), parked);
			continue;
		}
		++placed;
		const Vec3 p = figures[i]->transform().Position();
		EXPECT_NEAR(p.x, (*own)[0].x, 1e-4f);
		EXPECT_NEAR(p.z, (*own)[0].z, 1e-4f);
		EXPECT_EQ(p.y, (*own)[0].y);
		EXPECT_EQ(figures[i]->transform().LocalRotation(), glm::normalize(EulerToQuat((*own)[1])));
	}
	EXPECT_EQ(placed, static_cast<int>(std::floor(trail)));
}

TEST_F(SingleFile, TheLineMatchesThePerFigureWalkInFloats)
{
	GroundStrip(-60.0f, 60.0f, 0.0f, 120.0f);
	// 0.146 units per step: no figure lands within 0.002 units of a trail entry over this run, so
	// the entry each answer takes its height and angles from is the same for both walks.
	SpawnHero({{"heroSpeed", 7.3f}});
	StartStanding();
	const std::vector<GameObject*> figures = AddFigures(*this, 40, Vec3(0.0f));
	const float legs[][2] = {{0.0f, 120.0f}, {90.0f, 60.0f}, {30.0f, 50.0f}, {300.0f, 90.0f}};
	for (const auto& leg : legs)
	{
		Run(leg[0]);
		Steps(static_cast<int>(leg[1]));
	}
	for (size_t i = 0; i < figures.size(); ++i)
	{
		SCOPED_TRACE(i);
		const auto plain = PlainWalk(hero->SavedPositionsList(), hero->SavedAnglesList(), static_cast<float>(i + 1), HeroPosition());
		ASSERT_TRUE(plain.has_value());
		const Vec3 p = figures[i]->transform().Position();
		EXPECT_NEAR(p.x, (*plain)[0].x, 1e-4f);
		EXPECT_NEAR(p.z, (*plain)[0].z, 1e-4f);
		EXPECT_EQ(p.y, (*plain)[0].y);
		EXPECT_EQ(figures[i]->transform().LocalRotation(), glm::normalize(EulerToQuat((*plain)[1])));
	}
}

// The walk keeps the trail's piece lengths from step to step; whatever rewrites the trail between
// steps (an entry moved in place, the trail laid again longer or shorter, filled by assign) the line
// stands where a walk measuring every piece afresh puts it, bit for bit.
TEST_F(SingleFile, ALineOnARewrittenTrailStandsWhereAFreshWalkPutsIt)
{
	GroundStrip(-100.0f, 100.0f, 0.0f, 200.0f);
	SpawnHero();
	StartStanding();
	auto& positions = S<Vec3PieceList>("savedPositionsList");
	auto& angles = S<Vec3PieceList>("savedAnglesList");
	// A trail along a bent line, `count` entries `stride` apart, ending at the hero.
	auto lay = [&](int count, float stride, float bend) {
		positions.clear();
		angles.clear();
		for (int k = count - 1; k >= 0; --k)
		{
			const float d = static_cast<float>(k) * stride;
			positions.push_back(Vec3(bend * d * d * 0.01f, 0.0f, -d));
			angles.push_back(Vec3(0.0f, bend * static_cast<float>(k), 0.0f));
		}
		heroObject->transform().SetPosition(positions.back());
		S<Vec3>("prevPos") = positions.back();
	};
	lay(600, 0.2f, 0.5f);
	const std::vector<GameObject*> figures = AddFigures(*this, 60, Vec3(50.0f, 0.0f, 50.0f));
	Steps(1);
	struct Rewrite
	{
		const char* what;
		std::function<void()> change;
	};
	const Rewrite rewrites[] = {
		{"an entry in the middle moved in place", [&] { positions[300] = positions[300] + Vec3(0.7f, 0.0f, 0.1f); }},
		{"the last entries moved through back()", [&] { positions.back().x += 0.05f; }},
		{"laid again, longer and bent the other way", [&] { lay(900, 0.15f, -0.8f); }},
		{"laid again, shorter", [&] { lay(400, 0.25f, 0.2f); }},
		{"filled by assign, then grown", [&] {
			positions.assign(3, Vec3(1.0f, 0.0f, 1.0f));
			angles.assign(3, Vec3(0.0f));
			for (int k = 1; k < 500; ++k)
			{
				positions.push_back(Vec3(1.0f + 0.2f * static_cast<float>(k), 0.0f, 1.0f));
				angles.push_back(Vec3(0.0f, 90.0f, 0.0f));
			}
			heroObject->transform().SetPosition(positions.back());
			S<Vec3>("prevPos") = positions.back();
		}},
	};
	for (const Rewrite& r : rewrites)
	{
		SCOPED_TRACE(r.what);
		r.change();
		Steps(1);
		for (size_t i = 0; i < figures.size(); ++i)
		{
			SCOPED_TRACE(i);
			const auto fresh = hero->FindPositionBehind(static_cast<float>(i + 1), HeroPosition());
			ASSERT_TRUE(fresh.has_value());
			const Vec3 p = figures[i]->transform().Position();
			EXPECT_EQ(std::memcmp(&p, &(*fresh)[0], sizeof p), 0) << p.x << " " << p.z << " against " << (*fresh)[0].x << " " << (*fresh)[0].z;
		}
	}
}

} // namespace
} // namespace lineup
