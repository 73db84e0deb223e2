/*
 * Adds a label's own fields to the shared widget ones and checks its font size on load.
 */
#include "engine/media/Text.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"

namespace lineup {

void Text::Reflect(Fields& f)
{
	Widget::Reflect(f);
	f("text", text);
	f("fontSize", fontSize);
	f("color", color);
}

void Text::OnLoaded(LoadErrors& errors)
{
	Widget::OnLoaded(errors);
	// Negated so NaN is reported too.
	if (!(fontSize > 0.0f))
		errors.AddField("fontSize", "must be greater than 0");
}

} // namespace lineup
