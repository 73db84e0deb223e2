#pragma once
// A small rasteriser of flat shapes and pixel-font text into an RGB picture, with no display or GPU:
// the kit's level pictures are drawn with it.
#include "engine/core/Math.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lineup {

/// Coordinates are output pixels as floats, (0, 0) the top left corner of the picture, y down; a
/// pixel's centre is at (x + 0.5, y + 0.5). Shapes are drawn `supersample` times finer and averaged
/// down by Resolve(), which smooths their edges; a pixel well inside a shape keeps its colour exactly.
/// Colours are 0..1; a colour's alpha blends it over what is there.
class Raster
{
public:
	/// `width` and `height` >= 1, `supersample` >= 1.
	Raster(int width, int height, const Color& background, int supersample = 2);

	int Width() const { return mWidth; }
	int Height() const { return mHeight; }

	/// Any simple polygon (even-odd rule); fewer than three points draw nothing.
	void FillPolygon(std::span<const Vec2> points, const Color& color);
	void FillRect(const Vec2& min, const Vec2& max, const Color& color);
	void FillCircle(const Vec2& center, float radius, const Color& color);
	/// A ring `width` wide centred on the circle of `radius`.
	void StrokeCircle(const Vec2& center, float radius, float width, const Color& color);
	/// A line `width` wide with square ends.
	void Line(const Vec2& a, const Vec2& b, float width, const Color& color);
	/// Dashes `dash` long with gaps as long.
	void DashedLine(const Vec2& a, const Vec2& b, float width, float dash, const Color& color);
	/// The outline of a closed polygon.
	void StrokePolygon(std::span<const Vec2> points, float width, const Color& color);
	/// Pixel-font text with its top left corner at `topLeft`; each font pixel is `scale` pixels square.
	void Text(const Vec2& topLeft, std::string_view text, float scale, const Color& color);

	/// The picture: each output pixel the mean of its supersamples, opaque.
	Image Resolve() const;

private:
	/// Blends `color` into the fine pixels of row `y` from column `x0` up to `x1` (fine pixels).
	void Span(int y, int x0, int x1, const Color& color);
	/// Fills the fine pixels whose centres lie inside the circle (`cx`, `cy`, `r`), fine units,
	/// and outside the circle of `inner` (0 for none).
	void Disc(float cx, float cy, float r, float inner, const Color& color);

	int mWidth;
	int mHeight;
	int mScale;
	int mFineWidth;
	int mFineHeight;
	std::vector<float> mRgb; ///< fine pixels, 3 floats each, rows top to bottom
	std::vector<float> mCrossings; ///< FillPolygon's scratch
};

} // namespace lineup
