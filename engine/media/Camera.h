#pragma once
// A view into the scene from its object's pose, looking along the object's forward (+z).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lineup {

class Camera : public Component
{
public:
	/// Vertical field of view in degrees; 0 < fieldOfView < 180.
	float fieldOfView = 60.0f;
	/// Clip distances in scene units; 0 < nearPlane < farPlane.
	float nearPlane = 0.3f;
	float farPlane = 1000.0f;
	/// What shows where nothing is drawn.
	Color background{0.53f, 0.78f, 0.95f, 1.0f};

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
};

} // namespace lineup
