#pragma once
// An offscreen framebuffer (colour and depth) to draw frames into and read them back.
#include "engine/render/Image.h"

namespace lineup {

/// Needs a current GL context for its whole life.
class RenderTarget
{
public:
	RenderTarget() = default;
	~RenderTarget();
	RenderTarget(const RenderTarget&) = delete;
	RenderTarget& operator=(const RenderTarget&) = delete;

	/// (Re)creates the buffers at `width` × `height` pixels; false when the driver refuses.
	[[nodiscard]] bool Resize(int width, int height);
	/// Draws from now on go here.
	void Bind() const;
	/// Back to the window's framebuffer.
	static void BindDefault();
	int Width() const { return mWidth; }
	int Height() const { return mHeight; }

private:
	void Free();
	unsigned int mFramebuffer = 0;
	unsigned int mColor = 0;
	unsigned int mDepth = 0;
	int mWidth = 0;
	int mHeight = 0;
};

/// The pixels of the bound framebuffer (what the last draw left), rows top to bottom.
Image ReadFramebuffer(int width, int height);

} // namespace lineup
