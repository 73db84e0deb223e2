/*
 * Lays rows of coins along a polyline and makes road objects that hold point lists. In a coin pass
 * CreateCoins walks a cursor toward vertex after vertex; a stop goes through LayRow, which spreads
 * and jitters the row, CreatePrefab, which filters each position, and CreateCoin, which makes the
 * coin. The weave phase, the drawn spacing and the route heading are members that the walk updates
 * before the later steps read them, so the order of calls matters. RotateCoins comes last because
 * it needs the finished list.
 */
#include "game/building/CoinsCreationScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "game/building/RoadStorageScript.h"
#include "game/common/Heading.h"

#include <cmath>
#include <sstream>
#include <string>

namespace lineup {

namespace {

/// The route's pitch at a vertex from its two neighbours, radians; ±90 degrees when they lie one above
/// the other, 0 when they coincide.
float PitchBetween(const Vec3& before, const Vec3& after)
{
	const float dx = after.x - before.x;
	const float dz = after.z - before.z;
	// The horizontal distance is never negative, so the pitch stays within ±90 degrees whichever
	// way the route runs; a rise of 3 over 4 gives about 0.64 radians.
	return Atan2(after.y - before.y, std::sqrt(dx * dx + dz * dz));
}

/// Heading of a walk direction; 0 for a vertical or empty one.
float HeadingOf(const Vec3& direction)
{
	return HeadingOfOffset(direction.x, direction.z, 0.0f);
}

} // namespace

void CoinsCreationScript::Reflect(Fields& f)
{
	f("coinsOnlyAtBottoms", coinsOnlyAtBottoms);
	f("coinsOnlyAtTops", coinsOnlyAtTops);
	f("bottomDistance", bottomDistance);
	f("topDistance", topDistance);
	f("roadPrefab", roadPrefab);
	f("onlyXRotation", onlyXRotation);
	f("superRotationEnabled", superRotationEnabled);
	f("coinPrefabs", coinPrefabs);
	f("coinSinusAmplitude", coinSinusAmplitude);
	f("coinSinusDX", coinSinusDX);
	f("coinDistance", coinDistance);
	f("coinDistanceMax", coinDistanceMax);
	f("coinLines", coinLines);
	f("coinLineDistance", coinLineDistance);
	f("coinX", coinX);
	f("coinXMax", coinXMax);
	f("coinY", coinY);
	f("coinYMax", coinYMax);
	f("coinZ", coinZ);
	f("coinZMax", coinZMax);
	f.State("coinDistanceNext", coinDistanceNext);
	f.State("currentAngle", currentAngle);
	f.State("coinsList", coinsList);
}

void CoinsCreationScript::OnLoaded(LoadErrors& errors)
{
	if (!SpacingIsValid())
	{
		std::ostringstream message;
		message << "with coinDistance " << coinDistance << " the spacing is drawn up to " << coinDistanceMax
				<< ": both bounds must be above 0 when they differ (a spacing of 0 or less never reaches the next vertex)";
		errors.AddField("coinDistanceMax", message.str());
	}
	if (coinDistance > 0.0f && coinPrefabs.empty())
		errors.AddField("coinPrefabs", "coin rows are on (coinDistance > 0) but there is no coin template");
	for (size_t i = 0; i < coinPrefabs.size(); ++i)
		if (!coinPrefabs[i])
			errors.AddField("coinPrefabs[" + std::to_string(i) + "]", "must name a coin template");
	if (roadPrefab && roadPrefab.tmpl->Root().GetComponent<RoadStorageScript>() == nullptr)
		errors.AddField("roadPrefab", "\"" + roadPrefab.tmpl->Name() + "\" carries no RoadStorageScript on its root");
}

bool CoinsCreationScript::SpacingIsValid() const
{
	if (coinDistance <= 0.0f)
		return true;
	// The same test as in DrawSpacing, which then returns coinDistance and ignores the upper
	// bound; the two must stay in step.
	if (std::fabs(coinDistance - coinDistanceMax) < kSameSpacing)
		return true;
	return coinDistanceMax > 0.0f;
}

int CoinsCreationScript::FindClosestNavPoint(float posZ, const std::vector<Vec3>& navPoints) const
{
	float best = kFarAway;
	int result = -1;
	for (size_t i = 0; i < navPoints.size(); ++i)
	{
		const float d = std::fabs(posZ - navPoints[i].z);
		if (d < best)
		{
			best = d;
			result = static_cast<int>(i);
		}
	}
	return result;
}

void CoinsCreationScript::CreatePrefab(const Vec3& pos, const std::vector<Vec3>& navPoints, float xAngle)
{
	const int i = FindClosestNavPoint(pos.z, navPoints);
	const bool hasNext = i != -1 && static_cast<size_t>(i) + 1 < navPoints.size();
	if (coinsOnlyAtBottoms)
	{
		if (!hasNext)
			return;
		// With points at z 20, y 0 and z 30, y 4 and a bound of 5, a coin at z 17 passes (3 away,
		// route rising), while one at z 26 is judged by the point at 30. Positions closest to the
		// last point are dropped, as it has no successor to compare with.
		const Vec3& p = navPoints[static_cast<size_t>(i)];
		const Vec3& next = navPoints[static_cast<size_t>(i) + 1];
		if (!(p.y < next.y) || !(std::fabs(pos.z - p.z) <= bottomDistance))
			return;
	}
	if (coinsOnlyAtTops)
	{
		if (!hasNext)
			return;
		const Vec3& p = navPoints[static_cast<size_t>(i)];
		const Vec3& next = navPoints[static_cast<size_t>(i) + 1];
		if (!(p.y > next.y) || !(std::fabs(pos.z - p.z) <= topDistance))
			return;
	}
	CreateCoin(pos, xAngle);
}

void CoinsCreationScript::CreateCoin(const Vec3& pos, float xAngle)
{
	if (coinPrefabs.empty())
		return;
	const TemplateRef& coin = coinPrefabs[static_cast<size_t>(world().random().Range(0, static_cast<int>(coinPrefabs.size())))];
	if (!coin)
		return;
	GameObject& made = scene().Instantiate(*coin.tmpl, pos, kIdentityQuat, &gameObject());
	// xAngle is in radians, the Euler angles are in degrees. mRouteHeading must already hold the
	// current direction; CreateCoins sets it before each row.
	made.transform().SetLocalEulerAngles(Vec3(-xAngle * kGameRadToDeg, onlyXRotation ? 0.0f : mRouteHeading, 0.0f));
	coinsList.push_back(ObjectRef(made));
}

GameObject* CoinsCreationScript::CreateHumans(const std::vector<Vec3>& navPoints, const std::vector<Vec3>& navPositions)
{
	if (!roadPrefab)
		return nullptr;
	GameObject& road = scene().Instantiate(*roadPrefab.tmpl, Vec3(0.0f), kIdentityQuat);
	if (RoadStorageScript* storage = road.GetComponent<RoadStorageScript>())
	{
		storage->cnPoints = navPoints;
		storage->navPoints = navPositions;
	}
	road.SetParent(&gameObject(), true);
	return &road;
}

GameObject* CoinsCreationScript::CreateRoad(const std::vector<Vec3>& navPoints)
{
	if (!roadPrefab)
		return nullptr;
	GameObject& road = scene().Instantiate(*roadPrefab.tmpl, Vec3(0.0f), kIdentityQuat);
	if (RoadStorageScript* storage = road.GetComponent<RoadStorageScript>())
		storage->navPoints = navPoints;
	return &road;
}

void CoinsCreationScript::RotateCoins()
{
	if (!superRotationEnabled)
		return;
	// Adding to i instead of subtracting from size() keeps an empty list from wrapping around.
	// Neighbours are taken in creation order, so with several lines they can belong to the same
	// row.
	for (size_t i = 1; i + 1 < coinsList.size(); ++i)
	{
		GameObject* coin = coinsList[i].Get();
		const GameObject* next = coinsList[i + 1].Get();
		const GameObject* prev = coinsList[i - 1].Get();
		if (coin == nullptr || next == nullptr || prev == nullptr)
			continue;
		const Vec3 a = next->transform().LocalPosition();
		const Vec3 b = prev->transform().LocalPosition();
		const float dy = a.y - b.y;
		const float dz = a.z - b.z;
		const float across = std::sqrt(dy * dy + dz * dz);
		float yaw;
		// A sideways difference of 2 over a distance of 2 in height and depth gives 45 degrees.
		// This replaces the yaw set by CreateCoin; the pitch is kept.
		if (across > 0.0f)
			yaw = Atan((a.x - b.x) / across) * kGameRadToDeg;
		else if (a.x > b.x)
			yaw = 90.0f;
		else if (a.x < b.x)
			yaw = -90.0f;
		else
			continue;
		const Vec3 e = coin->transform().LocalEulerAngles();
		coin->transform().SetLocalEulerAngles(Vec3(e.x, yaw, e.z));
	}
}

float CoinsCreationScript::DrawSpacing()
{
	if (std::fabs(coinDistance - coinDistanceMax) < kSameSpacing)
		return coinDistance;
	return world().random().Range(coinDistance, coinDistanceMax);
}

void CoinsCreationScript::AdvancePhase()
{
	// With an amplitude of 50, a spacing of 10 adds 36 degrees, so the weave repeats every 100
	// units. The bound also keeps the division away from 0.
	if (coinSinusAmplitude > 0.01f)
		currentAngle += coinDistanceNext * 180.0f / coinSinusAmplitude;
}

void CoinsCreationScript::LayRow(const Vec3& p, const std::vector<Vec3>& navPoints, float xAngle)
{
	const float s = Sin(currentAngle * kGameDegToRad);
	// Centres the row: 3 lines at distance 1 lie at -1, 0 and 1; 4 lines start at -2, and the half
	// step below moves them to -1.5, -0.5, 0.5 and 1.5.
	const int h = coinLines / 2;
	for (int j = 0; j < coinLines; ++j)
	{
		const float rx = world().random().Range(coinX, coinXMax);
		const float ry = world().random().Range(coinY, coinYMax);
		const float rz = world().random().Range(coinZ, coinZMax);
		float x = p.x + s * coinSinusDX + rx + coinLineDistance * static_cast<float>(j - h);
		if (coinLines % 2 == 0)
			x += coinLineDistance * 0.5f;
		CreatePrefab(Vec3(x, p.y + ry, p.z + rz), navPoints, xAngle);
	}
}

void CoinsCreationScript::CreateCoins(const std::vector<Vec3>& coinVertices, const std::vector<Vec3>& navPoints)
{
	// Starting at 0 or 180 degrees mirrors the weave at random.
	currentAngle = world().random().Range(0, 2) == 0 ? 0.0f : 180.0f;
	for (size_t i = coinsList.size(); i-- > 0;)
		if (GameObject* coin = coinsList[i].Get())
			scene().DestroyImmediate(*coin);
	coinsList.clear();

	if (coinDistance > 0.0f && SpacingIsValid() && !coinVertices.empty())
	{
		coinDistanceNext = DrawSpacing();
		AdvancePhase();
		Vec3 cursor = coinVertices[0];
		mRouteHeading = coinVertices.size() > 1 ? HeadingOf(coinVertices[1] - cursor) : 0.0f;
		LayRow(cursor, navPoints, 0.0f);
		for (size_t k = 1; k < coinVertices.size(); ++k)
		{
			// The pitch at vertex k, taken from the vertices on both sides of it, serves every row
			// laid while heading for k.
			const float xAngle = k + 1 < coinVertices.size() ? PitchBetween(coinVertices[k - 1], coinVertices[k + 1]) : 0.0f;
			Vec3 d = coinVertices[k] - cursor;
			float m = glm::length(d);
			// A remainder shorter than the spacing is not walked: the cursor stays and heads
			// straight for the next vertex. With vertices at z 0, 25 and 40 and a spacing of 10,
			// rows lie at 0, 10, 20, 30 and 40.
			while (m >= coinDistanceNext)
			{
				const Vec3 stepped = cursor + d * coinDistanceNext / m;
				// Far from the origin a tiny step can be lost to float rounding; without this exit
				// the loop would not end.
				if (stepped == cursor)
					break; // too small a step to move at all: this vertex counts as reached
				cursor = stepped;
				// Must run before the next spacing is drawn, as it advances the phase by the
				// distance just stepped.
				AdvancePhase();
				mRouteHeading = HeadingOf(d);
				LayRow(cursor, navPoints, xAngle);
				d = coinVertices[k] - cursor;
				m = glm::length(d);
				coinDistanceNext = DrawSpacing();
			}
		}
	}
	RotateCoins();
}

} // namespace lineup
