// Route dressing: the coin pass over a table of settings (spacing, weave, lines, jitter, both slope
// filters, ties, the last navigation point, one vertex), the coin creation step (parent, pitch,
// yaw), the turning pass, bad spacing bounds, road objects, and a route that dresses itself.
#include "game/building/CoinsCreationScript.h"
#include "game/building/RoadStorageScript.h"
#include "game/building/RouteScript.h"
#include "game/common/Heading.h"
#include "game/support/PieceScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <ostream>
#include <string>
#include <vector>

namespace lineup {
namespace {

using Points = std::vector<Vec3>;

// Runs the coin pass over short hand-made routes and compares the coins' positions and angles with
// values worked out by hand. Dressing builds an object from a fragment of settings, CreateCoins
// takes the route's vertices and navigation points, and CoinsList gives the coins in creation
// order, from which Positions, Zs and Yaw read the results. Random settings are pinned by giving
// both bounds the same value, except where the spread itself is tested. The last tests cover the
// road objects and a route that does all this by itself.
class CoinsCreationScriptTest : public PieceScene
{
protected:
	void SetUp() override
	{
		LoadAs("test/coin", R"({"root": {"name": "Coin"}})");
		// The odd point (9, 9, 9) is there to be recognised: if it is still in cnPoints after
		// CreateRoad, that list was left alone.
		LoadAs("test/road", R"({"root": {"name": "Road", "components": [{"type": "RoadStorageScript", "cnPoints": [[9, 9, 9]]}]}})");
	}
	/// A dressing object with the coin template and `settings` (CoinsCreationScript fields).
	CoinsCreationScript& Dressing(const std::string& settings)
	{
		// The comma goes in only when there are settings, so an empty string still gives valid
		// JSON and a component with default values.
		return Get<CoinsCreationScript>(Make(R"({"root": {"name": "Dressing", "components": [{"type": "CoinsCreationScript", "coinPrefabs": ["test/coin"])" +
			(settings.empty() ? std::string() : ", " + settings) + "}]}}"));
	}
	// Follows each reference without a check, so call it only while every coin in the list still
	// exists.
	static Points Positions(const CoinsCreationScript& c)
	{
		Points out;
		for (const ObjectRef& r : c.CoinsList())
			out.push_back(r->transform().Position());
		return out;
	}
	static std::vector<float> Zs(const Points& p)
	{
		// Rounded to thousandths, so that rows reached by adding up spacings can be compared for
		// exact equality with the expected lists.
		std::vector<float> z;
		for (const Vec3& v : p)
			z.push_back(std::round(v.z * 1000.0f) / 1000.0f);
		return z;
	}
	static float Yaw(const ObjectRef& coin) { return coin->transform().LocalEulerAngles().y; }
};

/// A straight route along +z from 0 to 20 with a rise at 10 and a fall after it.
const Points kStraight{{0, 0, 0}, {0, 0, 20}};
// Used as navigation points only. The slope filters read the heights from here while the coins are
// laid along the vertices, which is why rows over kStraight stay at y 0.
const Points kHill{{0, 0, 0}, {0, 1, 10}, {0, 0, 20}};
/// No weave (the phase never advances from 0 or 180 degrees) and a fixed spacing of 2.
const char* kPlain = R"("coinSinusAmplitude": 0, "coinDistance": 2, "coinDistanceMax": 2)";

// One row of the settings table. The vertices decide where rows can fall, and the navigation
// points only matter to the slope filters.
struct PassCase
{
	const char* name;
	std::string settings;
	Points vertices;
	Points navPoints;
	std::vector<float> z; ///< the accepted rows' z, in creation order
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class CoinPassTest : public CoinsCreationScriptTest, public testing::WithParamInterface<PassCase>
{
};

TEST_P(CoinPassTest, LaysTheRowsTheSettingsAllow)
{
	const PassCase& c = GetParam();
	CoinsCreationScript& dressing = Dressing(c.settings);
	dressing.CreateCoins(c.vertices, c.navPoints);
	const Points p = Positions(dressing);
	// Compares the whole list, so a missing row, an extra row or a changed order all fail.
	EXPECT_EQ(Zs(p), c.z);
	for (const Vec3& v : p)
	{
		EXPECT_NEAR(v.x, 0.0f, 1e-5f);
		EXPECT_NEAR(v.y, 0.0f, 1e-5f);
	}
}

// Both ends carry a row: 20 / 2 + 1 = 11.
const std::vector<float> kAll{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20};

// A filter judges a row by its nearest navigation point and the height of the point after it. On
// kHill, rows at 0 to 4 belong to z 0, which is followed by a rise, and count as bottoms. Rows at
// 6 to 14 belong to z 10, followed by a fall, and count as tops. Rows from 16 on belong to the
// last point, which has no successor, and fail both. With topDistance 3, rows 6 and 14 drop out,
// being 4 away. With a spacing of 5, row 5 is equally near z 0 and z 10, and the earlier point
// makes it a bottom.
INSTANTIATE_TEST_SUITE_P(Settings, CoinPassTest,
	testing::Values(PassCase{"Defaults", "", kStraight, kHill, {}},
		PassCase{"FixedSpacingEndsOnTheLastVertex", kPlain, kStraight, kHill, kAll},
		PassCase{"NeitherFilterKeepsEverything", kPlain, kStraight, Points{}, kAll},
		PassCase{"BottomsBeforeTheRiseWithinItsDistance", std::string(kPlain) + R"(, "coinsOnlyAtBottoms": true)", kStraight, kHill, {0, 2, 4}},
		PassCase{"TopsBeforeTheFallWithinItsDistance", std::string(kPlain) + R"(, "coinsOnlyAtTops": true)", kStraight, kHill, {6, 8, 10, 12, 14}},
		PassCase{"TheTopDistanceBoundsTheTopFilter", std::string(kPlain) + R"(, "coinsOnlyAtTops": true, "topDistance": 3)", kStraight, kHill, {8, 10, 12}},
		PassCase{"BothFiltersKeepNothing", std::string(kPlain) + R"(, "coinsOnlyAtBottoms": true, "coinsOnlyAtTops": true)", kStraight, kHill, {}},
		PassCase{"AFlatSuccessorOrTheLastPointFailsTheBottomFilter", std::string(kPlain) + R"(, "coinsOnlyAtBottoms": true)", kStraight,
			Points{{0, 0, 0}, {0, 0, 20}}, {}},
		PassCase{"AFlatSuccessorOrTheLastPointFailsTheTopFilter", std::string(kPlain) + R"(, "coinsOnlyAtTops": true, "topDistance": 50)", kStraight,
			Points{{0, 0, 0}, {0, 0, 20}}, {}},
		PassCase{"ATieGoesToTheEarlierPoint", R"("coinSinusAmplitude": 0, "coinDistance": 5, "coinDistanceMax": 5, "coinsOnlyAtBottoms": true)",
			kStraight, kHill, {0, 5}},
		PassCase{"NoLinesDrawNoCoins", std::string(kPlain) + R"(, "coinLines": 0)", kStraight, kHill, {}},
		PassCase{"OneVertexIsOneRow", kPlain, Points{{0, 0, 7}}, kHill, {7}},
		PassCase{"ANearVertexIsSkipped", kPlain, Points{{0, 0, 0}, {0, 0, 3}, {0, 0, 3.5f}, {0, 0, 6}}, Points{}, {0, 2, 4, 6}}),
	[](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(CoinsCreationScriptTest, LinesSitAroundTheWeaveAndJitterShiftsEveryCoin)
{
	CoinsCreationScript& three = Dressing(std::string(kPlain) + R"(, "coinLines": 3, "coinLineDistance": 1.5)");
	three.CreateCoins(Points{{0, 0, 0}}, Points{});
	const Points p3 = Positions(three);
	ASSERT_EQ(p3.size(), 3u);
	EXPECT_NEAR(p3[0].x, -1.5f, 1e-5f);
	EXPECT_NEAR(p3[1].x, 0.0f, 1e-5f);
	EXPECT_NEAR(p3[2].x, 1.5f, 1e-5f);

	// Equal lower and upper bounds turn each random shift into a known one. Two lines at the
	// default distance sit at -0.5 and 0.5, and the shift of 0.25 moves them to -0.25 and 0.75.
	CoinsCreationScript& two = Dressing(std::string(kPlain) +
		R"(, "coinLines": 2, "coinX": 0.25, "coinXMax": 0.25, "coinY": 1, "coinYMax": 1, "coinZ": -0.5, "coinZMax": -0.5)");
	two.CreateCoins(Points{{0, 0, 10}}, Points{});
	const Points p2 = Positions(two);
	ASSERT_EQ(p2.size(), 2u);
	EXPECT_NEAR(p2[0].x, -0.5f + 0.25f, 1e-5f);
	EXPECT_NEAR(p2[1].x, 0.5f + 0.25f, 1e-5f);
	for (const Vec3& v : p2)
	{
		EXPECT_NEAR(v.y, 1.0f, 1e-5f);
		EXPECT_NEAR(v.z, 9.5f, 1e-5f);
	}
}

TEST_F(CoinsCreationScriptTest, TheWeaveSwingsSidewaysByItsAmplitudeOverItsDistance)
{
	// A spacing of 5 over an amplitude of 10 advances the phase 90 degrees a row: x runs ±3, 0, ∓3, 0, ±3.
	CoinsCreationScript& dressing = Dressing(R"("coinSinusAmplitude": 10, "coinSinusDX": 3, "coinDistance": 5, "coinDistanceMax": 5)");
	dressing.CreateCoins(kStraight, Points{});
	const Points p = Positions(dressing);
	ASSERT_EQ(p.size(), 5u);
	// The pass starts at a phase of 0 or 180 degrees, so the sign of the first swing is random.
	// The later rows are therefore compared with this one and not with a set value.
	EXPECT_NEAR(std::fabs(p[0].x), 3.0f, 1e-4f);
	EXPECT_NEAR(p[1].x, 0.0f, 1e-4f);
	EXPECT_NEAR(p[2].x, -p[0].x, 1e-4f);
	EXPECT_NEAR(p[3].x, 0.0f, 1e-4f);
	EXPECT_NEAR(p[4].x, p[0].x, 1e-4f);
}

TEST_F(CoinsCreationScriptTest, EachPassRedrawsThePhaseAndReplacesThePreviousCoinsAtOnce)
{
	CoinsCreationScript& dressing = Dressing(kPlain);
	std::set<float> phases;
	// Twenty passes make it very likely that both starting phases turn up: with equal chances,
	// seeing only one of them happens about once in 500,000 runs.
	for (int i = 0; i < 20; ++i)
	{
		dressing.CreateCoins(kStraight, Points{});
		phases.insert(dressing.CurrentAngle());
		EXPECT_EQ(Count("Coin"), 11) << "the previous pass's coins are gone at once";
	}
	EXPECT_EQ(phases, (std::set<float>{0.0f, 180.0f}));
	for (const ObjectRef& coin : dressing.CoinsList())
		EXPECT_EQ(coin->Parent(), &dressing.gameObject()) << "a pass shares one parent";
	// The new name keeps this coin out of Count("Coin"), so the 0 expected below speaks only for
	// the coins that the next pass clears.
	dressing.CoinsList().front()->SetName("Picked");
	// The list still holds a reference to this coin, and the next pass has to get past it while
	// clearing.
	game.scene().Destroy(*dressing.CoinsList().front().Get()); // a coin the hero took earlier
	// A negative distance turns the rows off. The pass still removes the old coins first, then
	// lays none.
	dressing.coinDistance = -1.0f;
	dressing.CreateCoins(kStraight, Points{});
	EXPECT_TRUE(dressing.CoinsList().empty());
	EXPECT_EQ(Count("Coin"), 0) << "switched-off rows only clear";
}

TEST_F(CoinsCreationScriptTest, RandomSpacingsStayWithinTheirBounds)
{
	CoinsCreationScript& dressing = Dressing(R"("coinSinusAmplitude": 0, "coinDistance": 1, "coinDistanceMax": 3)");
	dressing.CreateCoins(Points{{0, 0, 0}, {0, 0, 200}}, Points{});
	const Points p = Positions(dressing);
	// Even if every gap were the largest, 3, a length of 200 would hold 67 rows, so more than 60
	// is certain whatever is drawn.
	ASSERT_GT(p.size(), 60u);
	std::set<int> seen;
	for (size_t i = 1; i < p.size(); ++i)
	{
		const float gap = p[i].z - p[i - 1].z;
		EXPECT_GE(gap, 1.0f - 1e-4f);
		EXPECT_LE(gap, 3.0f + 1e-4f);
		// Sorts the gaps into three equal parts of the range from 1 to 3. A gap of 2.5 gives 1.5 *
		// 1.5 = 2.25 and so part 2, and min keeps a gap of exactly 3 in that last part.
		seen.insert(std::min(2, static_cast<int>((gap - 1.0f) * 1.5f)));
	}
	EXPECT_EQ(seen.size(), 3u) << "gaps spread over the range";
}

TEST_F(CoinsCreationScriptTest, CoinsArePitchedToTheRouteWhereThePassHasAPitch)
{
	// The turning pass is off, so the coins keep the rotation they were created with.
	CoinsCreationScript& dressing = Dressing(std::string(kPlain) + R"(, "superRotationEnabled": false)");
	// Heading for vertex 1, the pitch is that of v0 -> v2: atan(5 / 20). Heading for the last vertex
	// there is none.
	dressing.CreateCoins(Points{{0, 0, 0}, {0, 0, 4}, {0, 5, 20}}, Points{});
	const std::vector<ObjectRef>& coins = dressing.CoinsList();
	ASSERT_GE(coins.size(), 4u);
	// Measures the pitch from where the coin's forward axis points, so a positive angle means
	// tilted upward. This works because the yaw is 0 and the axis stays in the y-z plane.
	auto pitch = [](const ObjectRef& c) {
		const Vec3 f = c->transform().Rotation() * Vec3(0, 0, 1);
		return std::atan2(f.y, f.z) * 57.29578f;
	};
	EXPECT_NEAR(pitch(coins[0]), 0.0f, 1e-3f) << "the first vertex has no pitch";
	// With a spacing of 2, coins 1 and 2 at z 2 and 4 are laid while heading for vertex 1, so both
	// get atan(5 / 20), about 14 degrees. Coin 3 is the first one past that vertex.
	EXPECT_NEAR(pitch(coins[1]), std::atan(5.0f / 20.0f) * 57.29578f, 1e-3f) << "forward tilted up the rise";
	EXPECT_NEAR(pitch(coins[2]), std::atan(5.0f / 20.0f) * 57.29578f, 1e-3f);
	EXPECT_NEAR(pitch(coins[3]), 0.0f, 1e-3f) << "heading for the last vertex: no pitch";
	for (const ObjectRef& c : coins)
		EXPECT_NEAR(Yaw(c), 0.0f, 1e-3f) << "onlyXRotation";
}

TEST_F(CoinsCreationScriptTest, WithoutOnlyXRotationCoinsFaceAlongTheRoute)
{
	CoinsCreationScript& dressing = Dressing(std::string(kPlain) + R"(, "superRotationEnabled": false, "onlyXRotation": false)");
	dressing.CreateCoins(Points{{0, 0, 0}, {6, 0, 0}, {6, 0, -6}}, Points{});
	const std::vector<ObjectRef>& coins = dressing.CoinsList();
	// Rows every 2 units: x 0, 2, 4 and 6 on the first leg, then z -2, -4 and -6 on the second.
	ASSERT_EQ(coins.size(), 7u);
	// Travel along +x is a yaw of 90 degrees. The corner coin at x 6 ends the first leg and keeps
	// that leg's direction; the coins after it travel along -z, which is 180.
	for (size_t i = 0; i < 4; ++i)
		EXPECT_NEAR(Yaw(coins[i]), 90.0f, 1e-3f) << i;
	for (size_t i = 4; i < coins.size(); ++i)
		EXPECT_NEAR(Yaw(coins[i]), 180.0f, 1e-3f) << i;
}

TEST_F(CoinsCreationScriptTest, TheTurningPassTurnsInnerCoinsByTheirNeighbours)
{
	CoinsCreationScript& weave = Dressing(R"("coinSinusAmplitude": 10, "coinSinusDX": 3, "coinDistance": 5, "coinDistanceMax": 5)");
	weave.CreateCoins(kStraight, Points{});
	const std::vector<ObjectRef>& coins = weave.CoinsList();
	ASSERT_EQ(coins.size(), 5u);
	EXPECT_NEAR(Yaw(coins[0]), 0.0f, 1e-3f) << "the first coin is never turned";
	EXPECT_NEAR(Yaw(coins[4]), 0.0f, 1e-3f) << "nor the last";
	for (size_t i = 1; i < 4; ++i)
	{
		const Vec3 a = coins[i + 1]->transform().LocalPosition();
		const Vec3 b = coins[i - 1]->transform().LocalPosition();
		// The sideways distance between the two neighbours over their distance in height and
		// depth. With x running 3, 0, -3, 0, 3 and rows 5 apart, coin 1 gets atan(-6 / 10), about
		// -31 degrees, coin 2 gets 0 and coin 3 about 31. The signs swap when the pass starts at
		// the other phase.
		const float expected = std::atan((a.x - b.x) / std::sqrt((a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z))) * 57.29578f;
		// Compared as a difference between angles, because a yaw of -31 degrees may be read back
		// as 329.
		EXPECT_NEAR(ShortestAngle(expected, Yaw(coins[i])), 0.0f, 1e-2f) << i;
	}
	// Makes sure the comparison above was made on a real turn and not on angles that are all close
	// to 0.
	EXPECT_GT(std::fabs(ShortestAngle(0.0f, Yaw(coins[1]))), 10.0f);
}

TEST_F(CoinsCreationScriptTest, NeighboursAtOneHeightAndDepthGiveAQuarterTurnOrNone)
{
	CoinsCreationScript& row = Dressing(std::string(kPlain) + R"(, "coinLines": 3)");
	row.CreateCoins(Points{{0, 0, 0}}, Points{});
	ASSERT_EQ(row.CoinsList().size(), 3u);
	// The neighbours are at x -1 and 1 with the same height and depth, so the divisor is 0 and the
	// angle goes to its limit of 90 degrees.
	EXPECT_NEAR(Yaw(row.CoinsList()[1]), 90.0f, 1e-3f) << "toward the larger x";

	CoinsCreationScript& pile = Dressing(std::string(kPlain) + R"(, "coinLines": 3, "coinLineDistance": 0)");
	pile.CreateCoins(Points{{0, 0, 0}}, Points{});
	ASSERT_EQ(pile.CoinsList().size(), 3u);
	// Here the sideways distance is 0 as well, and 0 / 0 has no angle, so the coin has to stay as
	// it was created.
	EXPECT_NEAR(Yaw(pile.CoinsList()[1]), 0.0f, 1e-3f) << "coinciding neighbours: no turn";

	CoinsCreationScript& two = Dressing(R"("coinSinusAmplitude": 10, "coinSinusDX": 3, "coinDistance": 5, "coinDistanceMax": 5)");
	two.CreateCoins(Points{{0, 0, 0}, {0, 0, 5}}, Points{});
	ASSERT_EQ(two.CoinsList().size(), 2u);
	// The pass turns coins that have a neighbour on both sides, and with two coins there is none.
	for (const ObjectRef& c : two.CoinsList())
		EXPECT_NEAR(Yaw(c), 0.0f, 1e-3f) << "fewer than three coins: nothing turns";
}

TEST_F(CoinsCreationScriptTest, SpacingBoundsThatCouldDrawZeroAreAContentErrorAndLayNothing)
{
	LoadErrors errors;
	errors.library = game.library.get();
	// Bounds of 2 and 0 include a spacing of 0, with which a pass would make no headway along the
	// route. The same load must also report the two other mistakes in this template.
	EXPECT_EQ(game.library->LoadFromText("test/bad_spacing",
				  R"({"root": {"name": "D", "components": [{"type": "CoinsCreationScript", "coinDistance": 2, "coinDistanceMax": 0, "roadPrefab": "test/coin"}]}})",
				  errors),
		nullptr);
	const std::string text = errors.ToString();
	EXPECT_NE(text.find("CoinsCreationScript.coinDistanceMax"), std::string::npos) << text;
	EXPECT_NE(text.find("CoinsCreationScript.coinPrefabs"), std::string::npos) << "rows on without a coin: " << text;
	EXPECT_NE(text.find("CoinsCreationScript.roadPrefab"), std::string::npos) << "a road without storage: " << text;

	CoinsCreationScript& dressing = Dressing(kPlain);
	dressing.CreateCoins(kStraight, Points{});
	// Set on the live component, where the check at loading no longer applies, so CreateCoins has
	// to refuse the range from 2 to -3 by itself. The 11 coins of the pass before are still
	// cleared.
	dressing.coinDistanceMax = -3.0f;
	EXPECT_FALSE(dressing.SpacingIsValid());
	dressing.CreateCoins(kStraight, Points{});
	EXPECT_TRUE(dressing.CoinsList().empty());
	EXPECT_EQ(Count("Coin"), 0);
	dressing.coinDistanceMax = 2.0005f; // within 0.001: one fixed spacing
	EXPECT_TRUE(dressing.SpacingIsValid());
}

TEST_F(CoinsCreationScriptTest, RoadObjectsCarryTheirPointLists)
{
	CoinsCreationScript& dressing = Dressing(R"("roadPrefab": "test/road")");
	// Moved off the origin so that the checks below can tell a world position from one relative to
	// this object.
	dressing.transform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));
	const Points nav{{0, 0, 0}, {0, 1, 10}};
	const Points people{{1, 0, 4}};
	GameObject* road = dressing.CreateRoad(nav);
	ASSERT_NE(road, nullptr);
	EXPECT_EQ(road->Parent(), nullptr);
	EXPECT_EQ(road->transform().Position(), Vec3(0.0f));
	EXPECT_EQ(road->GetComponent<RoadStorageScript>()->navPoints, nav);
	// CreateRoad fills navPoints only.
	EXPECT_EQ(road->GetComponent<RoadStorageScript>()->cnPoints, (Points{{9, 9, 9}})) << "as the template has it";
	GameObject* humans = dressing.CreateHumans(nav, people);
	ASSERT_NE(humans, nullptr);
	EXPECT_EQ(humans->Parent(), &dressing.gameObject());
	EXPECT_EQ(humans->transform().Position(), Vec3(0.0f)) << "keeps its world position";
	// The two lists trade places compared with CreateRoad: here the route's points go into
	// cnPoints and the people's positions into navPoints.
	EXPECT_EQ(humans->GetComponent<RoadStorageScript>()->cnPoints, nav);
	EXPECT_EQ(humans->GetComponent<RoadStorageScript>()->navPoints, people);
	EXPECT_NE(dressing.CreateRoad(nav), road) << "every call adds a road object";
	// The first road, the humans object, which is made from the same template, and the second
	// road.
	EXPECT_EQ(Count("Road"), 3);
	EXPECT_EQ(Dressing("").CreateRoad(nav), nullptr) << "no road template, no road";
}

TEST_F(CoinsCreationScriptTest, ARouteDressesItselfBeforeTheFirstFrameAndTakesItsRoadAlong)
{
	GameObject& level = Make(R"({"root": {"name": "Level", "children": [{"name": "Route", "components": [
		{"type": "CoinsCreationScript", "coinPrefabs": ["test/coin"], "roadPrefab": "test/road", "coinSinusAmplitude": 0, "coinDistance": 4, "coinDistanceMax": 4},
		{"type": "RouteScript", "routeVertices": [[0, 0, 0], [0, 0, 8]], "routeNavPoints": [[0, 0, 0], [0, 0, 8]], "humanPositions": [[1, 0, 2]]}]}]}})");
	RouteScript& route = Get<RouteScript>(*level.FindByPath("Route"));
	// The test calls neither CreateCoins nor CreateRoad: the route does it when it starts. With a
	// spacing of 4 over a length of 8, coins lie at z 0, 4 and 8.
	Steps(1);
	EXPECT_EQ(Count("Coin"), 3);
	// One road object at the root and one for the humans under the route.
	EXPECT_EQ(Count("Road"), 2);
	ASSERT_NE(route.Road(), nullptr);
	EXPECT_EQ(route.Road()->Parent(), nullptr);
	// The coins and the humans object are children and go with the level. The road has no parent,
	// so it disappears only if the route destroys it as well, which the next step gives it time to
	// do.
	game.scene().Destroy(level);
	Steps(1);
	EXPECT_EQ(Count("Coin"), 0);
	EXPECT_EQ(Count("Road"), 0) << "the root road object goes with its route";
}

} // namespace
} // namespace lineup
