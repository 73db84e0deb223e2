/*
 * Works out a widget's rectangle by recursing up its ancestor widgets to a world-space widget or
 * the screen. Nothing is cached, so each call climbs again.
 */
#include "engine/media/Widget.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/GameObject.h"

namespace lineup {

void Widget::Reflect(Fields& f)
{
	f("anchor", anchor);
	f("size", size);
	f("worldSpace", worldSpace);
}

void Widget::OnLoaded(LoadErrors& errors)
{
	// NaN in either component is reported too.
	if (!(size.x >= 0.0f && size.y >= 0.0f))
		errors.AddField("size", "must not be negative");
}

const Widget* Widget::ParentWidget() const
{
	if (worldSpace)
		return nullptr;
	for (const GameObject* o = gameObject().Parent(); o != nullptr; o = o->Parent())
		if (const Widget* w = o->GetComponent<Widget>())
			return w;
	return nullptr;
}

const Widget& Widget::LayoutRoot() const
{
	const Widget* w = this;
	while (const Widget* up = w->ParentWidget())
		w = up;
	return *w;
}

Widget::Rect Widget::LayoutRect() const
{
	Rect parent;
	const Widget* up = ParentWidget();
	if (up != nullptr)
		parent = up->LayoutRect();
	else if (worldSpace)
		return {-size * 0.5f, size * 0.5f};
	// Anchor and size both scale with the parent: in a parent spanning 0..0.5, anchor 0.5 and size
	// 0.2 give 0.2..0.3.
	const Vec2 centre = parent.min + anchor * parent.Size();
	const Vec2 half = size * parent.Size() * 0.5f;
	return {centre - half, centre + half};
}

} // namespace lineup
