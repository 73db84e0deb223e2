#pragma once
// A level's route: it dresses itself with coins and road objects when the level starts.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// Before the level's first frame it runs, on the CoinsCreationScript of `dressingObject`: the coin
/// pass over `routeVertices` filtered by `routeNavPoints`; then, when that component has a road
/// template, CreateRoad with the navigation points and, if `humanPositions` is not empty,
/// CreateHumans with the navigation points and those positions. The root road object CreateRoad
/// makes belongs to this route and is removed with it. Points are world positions.
///
/// Content contract (checked at load): `dressingObject` (or this object) carries a CoinsCreationScript.
class RouteScript : public Component
{
public:
	/// Polyline the coins are laid along.
	std::vector<Vec3> routeVertices;
	/// Navigation points of the route: the coin filters' heights, and the road objects' lists.
	std::vector<Vec3> routeNavPoints;
	/// Positions stored on the road object CreateHumans makes; empty makes none.
	std::vector<Vec3> humanPositions;
	/// Object with the CoinsCreationScript; empty means this object.
	ObjectRef dressingObject;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Start() override;
	void OnDestroy() override;

	/// The root road object made at the start, or empty.
	const ObjectRef& Road() const { return mRoad; }

private:
	ObjectRef mRoad;
};

} // namespace lineup
