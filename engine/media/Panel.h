#pragma once
// A coloured rectangle that groups and backs other widgets (a screen, a pop-up).
#include "engine/core/Math.h"
#include "engine/media/Widget.h"

namespace lineup {

/// Hiding a panel hides it and the widgets placed in it.
class Panel : public Widget
{
public:
	Color color{0.0f, 0.0f, 0.0f, 0.6f};
	bool shown = true;

	bool IsShown() const { return shown; }
	void Show(bool on) { shown = on; }

	void Reflect(Fields& f) override;
};

} // namespace lineup
