/*
 * Draws shapes into a float RGB buffer several times finer than the picture, which Resolve
 * averages down to smooth the edges. Polygons, lines, text and circles all end in Span, which
 * clips and blends one row. Public shapes take picture pixels, while Disc and Span work in fine
 * pixels, so scaling happens exactly once on the way. Shapes blend over what is already there, so
 * call order is drawing order.
 */
#include "app/common/Raster.h"

#include "app/common/PixelFont.h"

#include <algorithm>
#include <cmath>

namespace lineup {

// Sizes below 1 are raised to 1. Members are initialised in the order they are declared, so the
// fine sizes must be declared before the buffer that uses them. A 100 by 50 picture at supersample
// 3 holds 300 * 150 * 3 = 135000 floats.
Raster::Raster(int width, int height, const Color& background, int supersample)
	: mWidth(std::max(width, 1)), mHeight(std::max(height, 1)), mScale(std::max(supersample, 1)), mFineWidth(mWidth * mScale),
	  mFineHeight(mHeight * mScale), mRgb(static_cast<size_t>(mFineWidth) * mFineHeight * 3)
{
	for (size_t i = 0; i < mRgb.size(); i += 3)
	{
		mRgb[i] = background.r;
		mRgb[i + 1] = background.g;
		mRgb[i + 2] = background.b;
	}
}

// Fills x0 up to but not including x1. Clipping here lets callers pass columns beyond either side.
void Raster::Span(int y, int x0, int x1, const Color& color)
{
	if (y < 0 || y >= mFineHeight)
		return;
	x0 = std::max(x0, 0);
	x1 = std::min(x1, mFineWidth);
	if (x0 >= x1)
		return;
	const float a = std::clamp(color.a, 0.0f, 1.0f);
	float* p = &mRgb[(static_cast<size_t>(y) * mFineWidth + static_cast<size_t>(x0)) * 3];
	for (int x = x0; x < x1; ++x, p += 3)
	{
		// Moves each channel towards the colour by its alpha: 0.2 towards 1.0 at alpha 0.5 gives
		// 0.6.
		p[0] += (color.r - p[0]) * a;
		p[1] += (color.g - p[1]) * a;
		p[2] += (color.b - p[2]) * a;
	}
}

void Raster::FillPolygon(std::span<const Vec2> points, const Color& color)
{
	if (points.size() < 3)
		return;
	const float s = static_cast<float>(mScale);
	float top = points[0].y, bottom = points[0].y;
	for (const Vec2& p : points)
	{
		top = std::min(top, p.y);
		bottom = std::max(bottom, p.y);
	}
	// Limited to rows inside the buffer, so a shape far off the picture costs no rows.
	const int y0 = std::max(0, static_cast<int>(std::floor(top * s)));
	const int y1 = std::min(mFineHeight - 1, static_cast<int>(std::ceil(bottom * s)));
	for (int y = y0; y <= y1; ++y)
	{
		// The row's centre in picture pixels: fine row 3 at scale 2 lies at 1.75.
		const float cy = (static_cast<float>(y) + 0.5f) / s;
		// The list is a member so its storage is reused from row to row.
		mCrossings.clear();
		for (size_t i = 0; i < points.size(); ++i)
		{
			const Vec2& a = points[i];
			const Vec2& b = points[(i + 1) % points.size()];
			// Half-open in y so a vertex on the row is counted once.
			if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
				mCrossings.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
		}
		// Sorted crossings are filled in pairs, the even-odd rule: concave outlines work, and
		// where an outline overlaps itself twice the area stays empty.
		std::sort(mCrossings.begin(), mCrossings.end());
		for (size_t i = 0; i + 1 < mCrossings.size(); i += 2)
		{
			// Fine pixels whose centres lie in [left, right).
			const int x0 = static_cast<int>(std::ceil(mCrossings[i] * s - 0.5f));
			const int x1 = static_cast<int>(std::ceil(mCrossings[i + 1] * s - 0.5f));
			Span(y, x0, x1, color);
		}
	}
}

void Raster::FillRect(const Vec2& min, const Vec2& max, const Color& color)
{
	const Vec2 corners[] = {min, Vec2(max.x, min.y), max, Vec2(min.x, max.y)};
	FillPolygon(corners, color);
}

void Raster::Disc(float cx, float cy, float r, float inner, const Color& color)
{
	if (r <= 0.0f)
		return;
	const int y0 = std::max(0, static_cast<int>(std::floor(cy - r)));
	const int y1 = std::min(mFineHeight - 1, static_cast<int>(std::ceil(cy + r)));
	for (int y = y0; y <= y1; ++y)
	{
		const float dy = static_cast<float>(y) + 0.5f - cy;
		// Rows outside the circle are skipped, which also keeps the square root below from going
		// negative.
		if (dy * dy >= r * r)
			continue;
		const float outer = std::sqrt(r * r - dy * dy);
		const int left = static_cast<int>(std::ceil(cx - outer - 0.5f));
		const int right = static_cast<int>(std::ceil(cx + outer - 0.5f));
		// A row through the hole is drawn as two spans. With centre x 10, radius 5, inner 3 and dy
		// 0, they are columns 5 to 6 and 13 to 14.
		if (inner > 0.0f && dy * dy < inner * inner)
		{
			const float hole = std::sqrt(inner * inner - dy * dy);
			Span(y, left, static_cast<int>(std::ceil(cx - hole - 0.5f)), color);
			Span(y, static_cast<int>(std::ceil(cx + hole - 0.5f)), right, color);
		}
		else
			Span(y, left, right, color);
	}
}

void Raster::FillCircle(const Vec2& center, float radius, const Color& color)
{
	const float s = static_cast<float>(mScale);
	Disc(center.x * s, center.y * s, radius * s, 0.0f, color);
}

void Raster::StrokeCircle(const Vec2& center, float radius, float width, const Color& color)
{
	const float s = static_cast<float>(mScale);
	// The stroke straddles the radius: radius 10 and width 2 give a ring from 9 to 11. A stroke
	// wider than the diameter has its inner radius held at 0 and becomes a full disc.
	Disc(center.x * s, center.y * s, (radius + width * 0.5f) * s, std::max(0.0f, radius - width * 0.5f) * s, color);
}

void Raster::Line(const Vec2& a, const Vec2& b, float width, const Color& color)
{
	const Vec2 d = b - a;
	const float length = glm::length(d);
	if (length <= 0.0f)
		return;
	// Both ends reach half a width further, so joined segments close their corners: (0, 0) to (10,
	// 0) at width 2 covers x from -1 to 11.
	const Vec2 along = d / length * (width * 0.5f);
	const Vec2 side(-along.y, along.x);
	const Vec2 corners[] = {a - along + side, b + along + side, b + along - side, a - along - side};
	FillPolygon(corners, color);
}

void Raster::DashedLine(const Vec2& a, const Vec2& b, float width, float dash, const Color& color)
{
	const float length = glm::length(b - a);
	if (length <= 0.0f || dash <= 0.0f)
		return;
	const Vec2 dir = (b - a) / length;
	// Dash and gap are equally long, and the last dash is cut at the end: length 10 with dash 4
	// draws 0 to 4 and 8 to 10. Line's extended ends narrow the gaps by one width.
	for (float t = 0.0f; t < length; t += dash * 2.0f)
		Line(a + dir * t, a + dir * std::min(t + dash, length), width, color);
}

void Raster::StrokePolygon(std::span<const Vec2> points, float width, const Color& color)
{
	// The modulo joins the last point back to the first.
	for (size_t i = 0; i < points.size(); ++i)
		Line(points[i], points[(i + 1) % points.size()], width, color);
}

void Raster::Text(const Vec2& topLeft, std::string_view text, float scale, const Color& color)
{
	Vec2 at = topLeft;
	for (const char c : text)
	{
		const Glyph& g = GlyphOf(c);
		for (int row = 0; row < kGlyphHeight; ++row)
			for (int col = 0; col < kGlyphWidth; ++col)
				if (g[static_cast<size_t>(row)] & (0x10 >> col))
				{
					// Each set font pixel becomes a square with sides of scale picture pixels.
					const Vec2 p = at + Vec2(static_cast<float>(col), static_cast<float>(row)) * scale;
					FillRect(p, p + Vec2(scale), color);
				}
		at.x += static_cast<float>(kGlyphAdvance) * scale;
	}
}

Image Raster::Resolve() const
{
	Image image(mWidth, mHeight);
	const float n = static_cast<float>(mScale * mScale);
	for (int y = 0; y < mHeight; ++y)
		for (int x = 0; x < mWidth; ++x)
		{
			float sum[3] = {0.0f, 0.0f, 0.0f};
			for (int fy = 0; fy < mScale; ++fy)
			{
				// Start of fine row fy within this pixel's block; the block is mScale pixels wide
				// and high.
				const float* p = &mRgb[(static_cast<size_t>(y * mScale + fy) * mFineWidth + static_cast<size_t>(x * mScale)) * 3];
				for (int fx = 0; fx < mScale; ++fx, p += 3)
					for (int k = 0; k < 3; ++k)
						sum[k] += p[k];
			}
			uint8_t* out = &image.rgba[(static_cast<size_t>(y) * mWidth + x) * 4];
			// Clamped before the conversion, since colours may lie outside 0 to 1 and would not
			// fit a byte; 0.5 becomes 128.
			for (int k = 0; k < 3; ++k)
				out[k] = static_cast<uint8_t>(std::lround(std::clamp(sum[k] / n, 0.0f, 1.0f) * 255.0f));
			out[3] = 255;
		}
	return image;
}

} // namespace lineup
