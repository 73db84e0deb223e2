/*
 * Clamps a bar's fill when it is set from code, but reports a loaded value outside 0..1 as an
 * error.
 */
#include "engine/media/Slider.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"

namespace lineup {

void Slider::SetValue(float v)
{
	value = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

void Slider::Reflect(Fields& f)
{
	Widget::Reflect(f);
	f("value", value);
	f("fillColor", fillColor);
	f("backgroundColor", backgroundColor);
}

void Slider::OnLoaded(LoadErrors& errors)
{
	Widget::OnLoaded(errors);
	// Negated so that NaN, which fails both comparisons, is reported too.
	if (!(value >= 0.0f && value <= 1.0f))
		errors.AddField("value", "must be within 0..1");
}

} // namespace lineup
