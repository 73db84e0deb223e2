/*
 * Exposes a camera's settings as fields and checks their ranges at load.
 */
#include "engine/media/Camera.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"

namespace lineup {

void Camera::Reflect(Fields& f)
{
	f("fieldOfView", fieldOfView);
	f("nearPlane", nearPlane);
	f("farPlane", farPlane);
	f("background", background);
}

void Camera::OnLoaded(LoadErrors& errors)
{
	// The checks are negated so that NaN fails them as well; both ends, 0 and 180, are excluded.
	if (!(fieldOfView > 0.0f && fieldOfView < 180.0f))
		errors.AddField("fieldOfView", "must be between 0 and 180 degrees");
	if (!(nearPlane > 0.0f))
		errors.AddField("nearPlane", "must be greater than 0");
	if (!(farPlane > nearPlane))
		errors.AddField("farPlane", "must be greater than nearPlane");
}

} // namespace lineup
