#pragma once
// A line of UI text.
#include "engine/core/Math.h"
#include "engine/media/Widget.h"

#include <string>
#include <string_view>

namespace lineup {

class Text : public Widget
{
public:
	std::string text;
	/// Glyph height in pixels on a 1920-pixel-high screen; the renderer scales it to the real one.
	float fontSize = 48.0f;
	Color color{1.0f, 1.0f, 1.0f, 1.0f};

	const std::string& GetText() const { return text; }
	/// Reuses the string's storage, so a HUD label updated each frame does not allocate.
	void SetText(std::string_view value) { text.assign(value); }

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
};

} // namespace lineup
