#pragma once
// Turns a world's scene into a frame's draw list, with no GL: testable and timed on its own.
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleField.h"

#include <vector>

namespace lineup {

class GameObject;
class MeshRenderer;
class Widget;
class World;

/// What is drawn, generically from components of active objects:
/// - every shown, enabled MeshRenderer as its primitive mesh with its object's world matrix and
///   MaterialColor() (alpha < 1 is drawn transparent);
/// - every SkinnedMeshRenderer as a figure posed by the nearest Animator on its object or above it,
///   standing in the volume its mesh would fill (FigurePose), with a blob shadow on the ground
///   below its feet (a downward ray against the layers of objects tagged with the project's
///   walkable tag);
/// - particle bursts of playing ParticleSystems (ParticleField);
/// - widgets: Panel (its colour), Slider (background and fill), Text (centred in its rectangle).
///   Screen widgets are laid out in drawable pixels; a glyph height of fontSize is meant for a
///   1920-pixel-high screen and scaled to the real one. A world-space widget tree is drawn facing
///   the camera at its object, sized by its distance; its texts fill 80% of their rectangle's
///   height. A hidden Panel hides the widgets placed in it.
class DrawListBuilder
{
public:
	/// Builds `out` from the scene as the last World::Frame left it; `viewport` is the drawable size
	/// in pixels (both > 0). Call once per drawn frame: particles advance by the frame's scaled time.
	void Build(World& world, const Vec2& viewport, DrawList& out);

	const ParticleField& Particles() const { return mParticles; }

private:
	struct Figure
	{
		const MeshRenderer* renderer;
		const GameObject* object;
	};
	struct WorldWidget
	{
		const Widget* widget;
		float depth;
	};
	void AddFigure(World& world, const Figure& figure, uint32_t groundMask, DrawList& out);
	void AddWidget(const Widget& widget, const DrawList& list, std::vector<UiItem>& items) const;

	ParticleField mParticles;
	std::vector<Figure> mFigures;
	std::vector<const Widget*> mScreenWidgets;
	std::vector<WorldWidget> mWorldWidgets;
};

} // namespace lineup
