#pragma once
// Lines of text rendered with SDL2_ttf into GL textures, kept while they are in use.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace lineup {

/// Needs a current GL context for its whole life. Glyph heights are whole pixels (the font's point
/// size at 72 dpi); each distinct (text, height) is one texture of white glyphs in the alpha channel.
class TextCache
{
public:
	struct Line
	{
		unsigned int texture = 0;
		int width = 0;  ///< pixels
		int height = 0; ///< pixels
		uint64_t lastUse = 0;
	};

	TextCache() = default;
	~TextCache();
	TextCache(const TextCache&) = delete;
	TextCache& operator=(const TextCache&) = delete;

	/// Starts SDL2_ttf and checks that `font` opens; false with the reason (nothing is then drawn).
	[[nodiscard]] bool Open(const std::filesystem::path& font, std::string& error);
	bool IsOpen() const { return mOpen; }

	/// The line rendered at `glyphPixels` (clamped to 4..512), made on first use; null without a
	/// font, for an empty text or when SDL2_ttf cannot render it.
	const Line* Get(std::string_view text, int glyphPixels);
	/// Frees lines not used in the last `frames` calls of EndFrame.
	void EndFrame(uint64_t frames = 120);
	size_t Size() const { return mLines.size(); }

private:
	TTF_Font* Font(int pixels);

	std::filesystem::path mFontFile;
	std::map<int, TTF_Font*> mFonts;
	std::unordered_map<std::string, Line> mLines;
	std::string mKey;
	uint64_t mFrame = 1;
	bool mOpen = false;
	bool mStartedTtf = false;
};

} // namespace lineup
