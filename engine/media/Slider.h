#pragma once
// A bar filled to a value from 0 to 1 (level progress, hit points).
#include "engine/core/Math.h"
#include "engine/media/Widget.h"

namespace lineup {

class Slider : public Widget
{
public:
	/// 0..1; SetValue keeps it there.
	float value = 0.0f;
	Color fillColor{0.2f, 0.8f, 0.3f, 1.0f};
	Color backgroundColor{0.0f, 0.0f, 0.0f, 0.5f};

	float Value() const { return value; }
	/// Clamped to 0..1 (NaN reads as 0).
	void SetValue(float v);

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
};

} // namespace lineup
