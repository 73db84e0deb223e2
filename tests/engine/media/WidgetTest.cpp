// UI widgets: slider clamping and the layout of nested rectangles.
#include "engine/media/MediaContent.h"
#include "engine/media/Panel.h"
#include "engine/media/Slider.h"
#include "engine/media/Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lineup {
namespace {

TEST(Slider, SetValueKeepsItWithinZeroToOne)
{
	MediaContent content;
	Slider& s = content.world->scene().CreateObject("Bar").AddComponent<Slider>();
	const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.1f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {std::nanf(""), 0.0f}};
	for (const auto& [in, out] : cases)
	{
		s.SetValue(in);
		EXPECT_FLOAT_EQ(s.Value(), out) << "SetValue(" << in << ")";
	}
}

TEST(Widget, RectanglesNestInTheNearestWidgetAbove)
{
	MediaContent content;
	GameObject& o = content.Spawn("hud", R"({"root": {"name": "Canvas", "children": [
		{"name": "Top", "components": [{"type": "Panel", "anchor": [0.5, 0.1], "size": [1, 0.2]}], "children": [
			{"name": "Group", "children": [
				{"name": "Level", "components": [{"type": "Text", "anchor": [0.25, 0.5], "size": [0.5, 0.5], "text": "Level 3"}]}]}]},
		{"name": "BossBar", "components": [{"type": "Slider", "worldSpace": true, "size": [2, 0.25], "value": 1}], "children": [
			{"name": "Fill", "components": [{"type": "Panel", "anchor": [0.25, 0.5], "size": [0.5, 1]}]}]}]}})");
	const Text* level = o.FindByPath("Top/Group/Level")->GetComponent<Text>();
	ASSERT_NE(level, nullptr);
	EXPECT_EQ(level->GetText(), "Level 3");
	const Widget::Rect r = level->LayoutRect();
	// Top spans the screen's width and 0..0.2 in height; Level is the left half of it, 0.05..0.15 high.
	EXPECT_NEAR(r.min.x, 0.0f, 1e-6f);
	EXPECT_NEAR(r.max.x, 0.5f, 1e-6f);
	EXPECT_NEAR(r.min.y, 0.05f, 1e-6f);
	EXPECT_NEAR(r.max.y, 0.15f, 1e-6f);
	EXPECT_EQ(&level->LayoutRoot(), o.FindByPath("Top")->GetComponent<Widget>());

	const Panel* fill = o.FindByPath("BossBar/Fill")->GetComponent<Panel>();
	const Widget::Rect f = fill->LayoutRect();
	// In scene units about the bar's object: the bar is 2 x 0.25, the fill its left half.
	EXPECT_NEAR(f.min.x, -1.0f, 1e-6f);
	EXPECT_NEAR(f.max.x, 0.0f, 1e-6f);
	EXPECT_NEAR(f.min.y, -0.125f, 1e-6f);
	EXPECT_NEAR(f.max.y, 0.125f, 1e-6f);
	EXPECT_TRUE(fill->LayoutRoot().worldSpace);
}

} // namespace
} // namespace lineup
