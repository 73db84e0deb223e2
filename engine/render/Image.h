#pragma once
// An RGBA picture in memory: a rendered frame, a screenshot.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace lineup {

/// 8-bit RGBA, rows top to bottom, no padding.
struct Image
{
	int width = 0;
	int height = 0;
	std::vector<uint8_t> rgba;

	Image() = default;
	Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

	bool Empty() const { return width <= 0 || height <= 0; }
	/// The pixel at (x, y), components 0..1; (x, y) must lie inside.
	Color At(int x, int y) const
	{
		const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
		return Color(p[0], p[1], p[2], p[3]) / 255.0f;
	}
};

} // namespace lineup
