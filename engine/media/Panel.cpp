/*
 * Adds the panel's colour and visibility to the fields Widget reflects.
 */
#include "engine/media/Panel.h"

#include "engine/content/Fields.h"

namespace lineup {

void Panel::Reflect(Fields& f)
{
	Widget::Reflect(f);
	f("color", color);
	f("shown", shown);
}

} // namespace lineup
