#pragma once
// The plain holder of a road object's two point lists.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

#include <vector>

namespace lineup {

/// Written by the route dressing (CoinsCreationScript's CreateRoad and CreateHumans), which stores
/// copies of the lists it is given; nothing in the game reads them back. Points are world positions.
class RoadStorageScript : public Component
{
public:
	/// First point list of the road object.
	std::vector<Vec3> cnPoints;
	/// Navigation points of the road object.
	std::vector<Vec3> navPoints;

	void Reflect(Fields& f) override;
};

} // namespace lineup
