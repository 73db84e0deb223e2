#pragma once
// #include "render/gl/GlFrame.h": draws a world's frame with the real renderer into an offscreen image.
// One hidden window and GL context serve the whole test process; tests run where there is a display
// (CTest starts them under xvfb-run with Mesa's software OpenGL).
#include "engine/core/World.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

namespace lineup {

class GlFrame
{
public:
	static constexpr int kWidth = 540;
	static constexpr int kHeight = 960;

	/// The process's context; null after a test failure naming why it could not be made.
	static GlFrame* Get()
	{
		static std::unique_ptr<GlFrame> frame = Make();
		if (frame == nullptr)
			ADD_FAILURE() << "no OpenGL 3.3 context: " << LastError();
		return frame.get();
	}

	/// Builds the world's draw list as it stands and draws it.
	Image Draw(World& world)
	{
		builder.Build(world, Vec2(kWidth, kHeight), list);
		target.Bind();
		renderer.Draw(list, kWidth, kHeight);
		Image image = ReadFramebuffer(kWidth, kHeight);
		RenderTarget::BindDefault();
		return image;
	}

	Window window;
	Renderer renderer;
	RenderTarget target;
	DrawListBuilder builder;
	DrawList list;

private:
	static std::string& LastError()
	{
		static std::string error;
		return error;
	}
	static std::unique_ptr<GlFrame> Make()
	{
		auto f = std::make_unique<GlFrame>();
		WindowSettings settings;
		settings.hidden = true;
		settings.vsync = false;
		std::string warning;
		if (!f->window.Open(settings, LastError()) ||
			!f->renderer.Init("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", LastError(), warning))
			return nullptr;
		if (!warning.empty())
		{
			LastError() = warning;
			return nullptr;
		}
		if (!f->target.Resize(kWidth, kHeight))
		{
			LastError() = "no offscreen framebuffer";
			return nullptr;
		}
		return f;
	}
};

/// Pixel checks on frames, colours 0..1.
struct Region
{
	Vec2 min; ///< pixels, inclusive
	Vec2 max; ///< pixels, exclusive

	/// Fraction of the region's pixels (those inside the image) for which `test` holds.
	float Fraction(const Image& image, const std::function<bool(const Color&)>& test) const
	{
		int hits = 0, all = 0;
		const auto [x0, y0, x1, y1] = Clipped(image);
		for (int y = y0; y < y1; ++y)
			for (int x = x0; x < x1; ++x)
			{
				++all;
				hits += test(image.At(x, y)) ? 1 : 0;
			}
		return all == 0 ? 0.0f : static_cast<float>(hits) / static_cast<float>(all);
	}
	Color Mean(const Image& image) const
	{
		Color sum(0.0f);
		int all = 0;
		const auto [x0, y0, x1, y1] = Clipped(image);
		for (int y = y0; y < y1; ++y)
			for (int x = x0; x < x1; ++x, ++all)
				sum += image.At(x, y);
		return all == 0 ? sum : sum / static_cast<float>(all);
	}
	std::array<int, 4> Clipped(const Image& image) const
	{
		const auto clamp = [](float v, int hi) { return std::clamp(static_cast<int>(v), 0, hi); };
		return {clamp(min.x, image.width), clamp(min.y, image.height), clamp(max.x, image.width), clamp(max.y, image.height)};
	}
	/// A region in screen fractions of a frame.
	static Region OfScreen(Vec2 fracMin, Vec2 fracMax)
	{
		const Vec2 size(GlFrame::kWidth, GlFrame::kHeight);
		return {fracMin * size, fracMax * size};
	}
	/// A small square about a pixel.
	static Region Around(Vec2 pixel, float half = 2.0f) { return {pixel - half, pixel + half + 1.0f}; }
};

inline bool IsWhite(const Color& c)
{
	return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
}

} // namespace lineup
