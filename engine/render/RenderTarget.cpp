/*
 * Owns a framebuffer with its colour and depth-stencil renderbuffers, and reads pixels back.
 * Resize drops the old objects and builds new ones. ReadFramebuffer takes what is bound at the
 * time, so Bind has to come first to read this target.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/GlHeaders.h"

#include <cstring>

namespace lineup {

RenderTarget::~RenderTarget()
{
	Free();
}

void RenderTarget::Free()
{
	if (mFramebuffer != 0)
		glDeleteFramebuffers(1, &mFramebuffer);
	if (mColor != 0)
		glDeleteRenderbuffers(1, &mColor);
	if (mDepth != 0)
		glDeleteRenderbuffers(1, &mDepth);
	// Zeroed names make a second Free harmless, as when the destructor runs after a failed Resize.
	mFramebuffer = mColor = mDepth = 0;
}

bool RenderTarget::Resize(int width, int height)
{
	Free();
	glGenFramebuffers(1, &mFramebuffer);
	glGenRenderbuffers(1, &mColor);
	glGenRenderbuffers(1, &mDepth);
	glBindRenderbuffer(GL_RENDERBUFFER, mColor);
	glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
	glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
	glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
	glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepth);
	const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	// Resize leaves the window's framebuffer bound, even on success; call Bind before drawing
	// here.
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	if (!complete)
	{
		Free();
		return false;
	}
	mWidth = width;
	mHeight = height;
	return true;
}

void RenderTarget::Bind() const
{
	glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
}

void RenderTarget::BindDefault()
{
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image ReadFramebuffer(int width, int height)
{
	Image image(width, height);
	// Rows are packed without padding, matching the stride below.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
	// GL rows run bottom to top.
	const size_t stride = static_cast<size_t>(width) * 4;
	std::vector<uint8_t> row(stride);
	// Swaps rows from the outside in. With height 5, rows 0 and 4 swap, then 1 and 3, and row 2
	// stays.
	for (int y = 0; y < height / 2; ++y)
	{
		uint8_t* a = &image.rgba[static_cast<size_t>(y) * stride];
		uint8_t* b = &image.rgba[static_cast<size_t>(height - 1 - y) * stride];
		std::memcpy(row.data(), a, stride);
		std::memcpy(a, b, stride);
		std::memcpy(b, row.data(), stride);
	}
	return image;
}

} // namespace lineup
