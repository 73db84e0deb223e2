/*
 * Turns lines of text into textures and finds them again by text and size. Get returns a stored
 * line or renders one with a font that Font keeps per size, and stamps it with the current frame
 * number. EndFrame drops lines left unused too long and advances that number, so it belongs once
 * at the end of each frame.
 */
#include "engine/render/TextCache.h"

#include "engine/render/GlHeaders.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace lineup {

TextCache::~TextCache()
{
	for (auto& [key, line] : mLines)
		glDeleteTextures(1, &line.texture);
	// Fonts must be closed while SDL2_ttf is still running, hence before TTF_Quit.
	for (auto& [size, font] : mFonts)
		TTF_CloseFont(font);
	if (mStartedTtf)
		TTF_Quit();
}

bool TextCache::Open(const std::filesystem::path& font, std::string& error)
{
	if (!mStartedTtf)
	{
		if (TTF_Init() != 0)
		{
			error = std::string("SDL2_ttf does not start: ") + TTF_GetError();
			return false;
		}
		mStartedTtf = true;
	}
	mFontFile = font;
	mOpen = true;
	if (Font(32) == nullptr)
	{
		mOpen = false;
		error = "cannot open the font " + font.string() + ": " + TTF_GetError();
		return false;
	}
	return true;
}

TTF_Font* TextCache::Font(int pixels)
{
	if (auto it = mFonts.find(pixels); it != mFonts.end())
		return it->second;
	TTF_Font* font = TTF_OpenFont(mFontFile.c_str(), pixels);
	if (font != nullptr)
		mFonts.emplace(pixels, font);
	return font;
}

const TextCache::Line* TextCache::Get(std::string_view text, int glyphPixels)
{
	if (!mOpen || text.empty())
		return nullptr;
	glyphPixels = std::clamp(glyphPixels, 4, 512);
	mKey.assign(text);
	// The separator keeps text and size apart: without it, "Go1" at 20 and "Go" at 120 would both
	// give "Go120".
	mKey.push_back('\x1f');
	mKey.append(std::to_string(glyphPixels));
	if (auto it = mLines.find(mKey); it != mLines.end())
	{
		it->second.lastUse = mFrame;
		return &it->second;
	}
	TTF_Font* font = Font(glyphPixels);
	if (font == nullptr)
		return nullptr;
	const std::string line(text);
	SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
	if (rendered == nullptr)
		return nullptr;
	SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
	SDL_FreeSurface(rendered);
	if (rgba == nullptr)
		return nullptr;
	Line made;
	made.width = rgba->w;
	made.height = rgba->h;
	made.lastUse = mFrame;
	glGenTextures(1, &made.texture);
	glBindTexture(GL_TEXTURE_2D, made.texture);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	// Surface rows may be padded. GL counts a row in pixels, so the pitch in bytes is divided by
	// 4.
	glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
	glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	SDL_FreeSurface(rgba);
	// Map elements stay in place on a rehash, so the pointer holds until EndFrame erases the line.
	return &mLines.emplace(mKey, made).first->second;
}

void TextCache::EndFrame(uint64_t frames)
{
	// With `frames` at 120, a line last used in frame 1 goes when mFrame is 122, as 121 > 120.
	for (auto it = mLines.begin(); it != mLines.end();)
		if (mFrame - it->second.lastUse > frames)
		{
			glDeleteTextures(1, &it->second.texture);
			it = mLines.erase(it);
		}
		else
			++it;
	++mFrame;
}

} // namespace lineup
