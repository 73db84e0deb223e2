#pragma once
// Gives a child of a scaled object a size in scene units, whatever its parent's scale.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lineup {

/// At the start, sets the object's local scale so that its world size along each axis whose
/// `worldSize` is above 0 is that many scene units (for a unit mesh), and leaves the other axes as
/// they are. So a trim along the edge of a ground slab keeps its width however long the slab is
/// scaled. Axes along which the parent has no size are left alone.
class WorldSizeScript : public Component
{
public:
	Vec3 worldSize{0.0f};

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Start() override;
};

} // namespace lineup
