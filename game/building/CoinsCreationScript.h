#pragma once
// Route dressing: rows of coins laid along a polyline, and road objects that carry point lists.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// The route runs along +z; sideways offsets are along world x. Route vertices and navigation points
/// are world positions (a level is created at the origin, so level coordinates serve); navigation
/// points are searched by z alone, and their y gives the route's height.
///
/// A coin pass (CreateCoins) destroys the previous pass's coins, then, while `coinDistance` > 0,
/// walks the polyline one drawn spacing at a time, laying a row of `coinLines` coins at each stop
/// (weave, lines, jitter), passing each position through the bottom and top filters (both bound the
/// z distance to the closest navigation point: `bottomDistance`, `topDistance`), and finally turns the
/// coins along the route (RotateCoins).
///
/// The coin creation step: an accepted position gets a coin from a template drawn from `coinPrefabs`,
/// made a child of the dressing object (this component's object) at that world position and appended
/// to `coinsList`. Its local Euler angles are (-xAngle in degrees, yaw, 0): the pitch tilts the coin's
/// forward (+z) up a rising route; the yaw is 0 with `onlyXRotation`, else the heading of the walk's
/// current direction. Rows at the first vertex and rows heading for the last vertex have no pitch
/// (xAngle 0).
///
/// Spacing bounds that could draw a spacing of 0 or less (rows on and `coinDistanceMax` not within
/// 0.001 of `coinDistance` but 0 or less) are a content error; at run time such a pass lays nothing.
/// A step too small to move the cursor at all ends the walk toward that vertex, so every pass ends.
///
/// Content contract (checked at load): the spacing bounds above; with rows on, at least one coin
/// template; every entry of `coinPrefabs` a template; `roadPrefab`, when set, carries a
/// RoadStorageScript.
class CoinsCreationScript : public Component
{
public:
	/// Bound of FindClosestNavPoint: a point this far or farther in z is never found.
	static constexpr float kFarAway = 99999.0f;
	/// Spacing bounds closer than this are one fixed spacing.
	static constexpr float kSameSpacing = 0.001f;

	/// Keep only coins just before a rise of the route.
	bool coinsOnlyAtBottoms = false;
	/// Keep only coins just before a fall of the route.
	bool coinsOnlyAtTops = false;
	/// Largest z distance from a kept coin to its closest navigation point under the bottom filter.
	float bottomDistance = 5.0f;
	/// The same bound for the top filter.
	float topDistance = 5.0f;
	/// Template of a road object; carries a RoadStorageScript. May be empty (no road objects).
	TemplateRef roadPrefab;
	/// The coin creation step gives coins no yaw (only the pitch).
	bool onlyXRotation = true;
	/// The turning pass runs.
	bool superRotationEnabled = true;
	/// Coin templates; one is drawn for each coin.
	std::vector<TemplateRef> coinPrefabs;
	/// Route distance over which the weave phase advances by 180 degrees; 0.01 or less stops it.
	float coinSinusAmplitude = 50.0f;
	/// Sideways amplitude of the weave, scene units.
	float coinSinusDX = 3.0f;
	/// Lower bound of the spacing between rows; 0 or less switches rows off.
	float coinDistance = -1.0f;
	/// Upper bound of the spacing between rows.
	float coinDistanceMax = -1.0f;
	/// Coins per row (parallel lines).
	int coinLines = 1;
	/// Sideways distance between neighbouring lines.
	float coinLineDistance = 1.0f;
	/// Ranges of the random jitter of each coin: sideways, vertical, lengthwise.
	float coinX = 0.0f;
	float coinXMax = 0.0f;
	float coinY = 0.0f;
	float coinYMax = 0.0f;
	float coinZ = 0.0f;
	float coinZMax = 0.0f;
private:
	float coinDistanceNext = 0.0f;
	float currentAngle = 0.0f;
	std::vector<ObjectRef> coinsList;

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;

	/// Index of the navigation point closest to `posZ` in z (ties to the lower index), or -1 for an
	/// empty list or when every point is 99999 or more away.
	int FindClosestNavPoint(float posZ, const std::vector<Vec3>& navPoints) const;
	/// The placement rule for one coin position; an accepted one goes to the coin creation step.
	/// `xAngle` is the route's pitch there, radians.
	void CreatePrefab(const Vec3& pos, const std::vector<Vec3>& navPoints, float xAngle);
	/// A road object from `roadPrefab` at the origin, holding `navPoints` and `navPositions` (as
	/// `cnPoints` and `navPoints`), made a child of the dressing object. Null without a road template.
	GameObject* CreateHumans(const std::vector<Vec3>& navPoints, const std::vector<Vec3>& navPositions);
	/// A road object from `roadPrefab` at the origin, holding `navPoints`, left at the scene root
	/// (whoever asks for it owns it). Null without a road template.
	GameObject* CreateRoad(const std::vector<Vec3>& navPoints);
	/// The turning pass: every coin but the first and the last turns by the positions of its two
	/// neighbours. A coin whose neighbours share height and depth turns a quarter toward the larger x,
	/// or not at all when they coincide; a coin with a removed neighbour is left as it is.
	void RotateCoins();
	/// The coin pass over the polyline `coinVertices`, filtered by `navPoints`.
	void CreateCoins(const std::vector<Vec3>& coinVertices, const std::vector<Vec3>& navPoints);

	/// Whether the spacing bounds can only draw spacings above 0 (always true with rows off).
	bool SpacingIsValid() const;
	/// The coins made by the last pass, in creation order.
	const std::vector<ObjectRef>& CoinsList() const { return coinsList; }
	float CurrentAngle() const { return currentAngle; }
	float CoinDistanceNext() const { return coinDistanceNext; }

private:
	/// The spacing rule.
	float DrawSpacing();
	/// The phase rule, for the spacing just stepped.
	void AdvancePhase();
	/// The row rule at cursor `p`.
	void LayRow(const Vec3& p, const std::vector<Vec3>& navPoints, float xAngle);
	/// The coin creation step.
	void CreateCoin(const Vec3& pos, float xAngle);

	/// Heading of the walk's current direction, degrees; the yaw of new coins without `onlyXRotation`.
	float mRouteHeading = 0.0f;
};

} // namespace lineup
