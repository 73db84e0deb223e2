#pragma once
// What one frame draws, built on the CPU from the scene and handed to the renderer.
#include "engine/core/Math.h"
#include "engine/media/MeshRenderer.h"
#include "engine/render/ViewCamera.h"

#include <array>
#include <string>
#include <vector>

namespace lineup {

/// Number of MeshShape values; instances are grouped by shape so each group is one instanced draw.
constexpr int kMeshShapeCount = 5;

/// One mesh to draw: the object's local-to-world matrix and the colour shown. Laid out as the
/// renderer's per-instance vertex attributes (16 + 4 floats).
struct MeshInstance
{
	Mat4 model{1.0f};
	Color color{1.0f};
};

/// A soft dark disc lying on the ground under a figure.
struct BlobShadow
{
	Vec3 center{0.0f};
	float radius = 0.5f;  ///< scene units
	float opacity = 0.35f; ///< 0..1 at the centre
};

/// A UI element in drawable pixels, (0, 0) at the top left, y down; drawn in list order.
struct UiItem
{
	enum class Kind
	{
		Rect,
		Text,
	};
	Kind kind = Kind::Rect;
	Vec2 min{0.0f};
	Vec2 max{0.0f};
	Color color{1.0f};
	/// Text only: the line, and the glyph height wanted in pixels; the renderer shrinks the glyphs
	/// until the line fits the rectangle's width and centres it in the rectangle.
	std::string text;
	float glyphPixels = 0.0f;
};

struct DrawList
{
	ViewCamera camera;
	/// Indexed by MeshShape. Opaque instances draw first; transparent ones (colour alpha < 1,
	/// particles) after the shadows, blended, without writing depth.
	std::array<std::vector<MeshInstance>, kMeshShapeCount> opaque;
	std::array<std::vector<MeshInstance>, kMeshShapeCount> transparent;
	std::vector<BlobShadow> shadows;
	/// World-space widgets first (far to near), then the screen's widgets in scene order.
	std::vector<UiItem> ui;

	/// Empties every list, keeping the storage for the next frame.
	void Clear()
	{
		for (auto& v : opaque)
			v.clear();
		for (auto& v : transparent)
			v.clear();
		shadows.clear();
		ui.clear();
		camera = ViewCamera{};
	}
	size_t InstanceCount() const
	{
		size_t n = 0;
		for (const auto& v : opaque)
			n += v.size();
		for (const auto& v : transparent)
			n += v.size();
		return n;
	}
};

} // namespace lineup
