#pragma once
// Layout shared by UI elements: a rectangle placed inside the nearest widget above it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lineup {

/// Screen fractions have (0, 0) at the top left and (1, 1) at the bottom right, like pointer pixels.
/// A widget's rectangle is placed in its parent rectangle: the rectangle of the nearest widget on an
/// ancestor object, else the whole screen. A world-space widget (a health bar over a boss) starts a
/// tree of its own: its rectangle is `size` scene units, centred on its object and facing the camera,
/// and widgets below it are placed in it as in a screen.
class Widget : public Component
{
public:
	struct Rect
	{
		Vec2 min{0.0f};
		Vec2 max{1.0f};
		Vec2 Size() const { return max - min; }
		Vec2 Center() const { return (min + max) * 0.5f; }
	};

	/// Centre of the widget, as fractions of the parent rectangle.
	Vec2 anchor{0.5f, 0.5f};
	/// Fractions of the parent rectangle (scene units for a world-space widget).
	Vec2 size{0.2f, 0.1f};
	bool worldSpace = false;

	/// The rectangle in its tree's frame: screen fractions, or for a world-space tree scene units
	/// about the world-space widget's object (centred on 0).
	Rect LayoutRect() const;
	/// The widget at the top of this one's tree (this one when none is above it).
	const Widget& LayoutRoot() const;

	void Reflect(Fields& f) override;
	/// Checks the layout; derived widgets call it from theirs.
	void OnLoaded(LoadErrors& errors) override;

private:
	const Widget* ParentWidget() const;
};

} // namespace lineup
