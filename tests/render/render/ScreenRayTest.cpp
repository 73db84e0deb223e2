// The game's screen rays agree with what the renderer draws: a point projected by the view camera
// lies on the ray the game casts through that pixel, and WorldToScreenPoint gives the same pixel.
#include "engine/render/ViewCamera.h"
#include "game/common/ScreenRay.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

TEST(ScreenRay, MatchesTheRenderersProjection)
{
	const struct
	{
		Vec3 eye;
		Vec3 euler;
		float fov;
		Vec2 screen;
	} views[] = {
		{{0, 9, -9}, {40, 0, 0}, 60, {540, 960}},
		{{3, 4, 1}, {25, -30, 0}, 45, {1080, 1920}},
		{{-2, 12, 5}, {70, 160, 10}, 75, {1280, 720}},
	};
	const Vec3 points[] = {{0, 0, 0}, {2.5f, 0.5f, 4}, {-3, 1, 8}, {1, 0, 14}};
	for (const auto& v : views)
	{
		const Quat rotation = EulerToQuat(v.euler);
		const ViewCamera camera = ViewCamera::Looking(v.eye, rotation, v.fov, v.screen);
		const ScreenView view{v.eye, rotation, v.fov, v.screen};
		for (const Vec3& p : points)
		{
			const std::optional<ViewCamera::ScreenPoint> drawn = camera.Project(p);
			const std::optional<Vec2> game = WorldToScreenPoint(view, p);
			ASSERT_EQ(drawn.has_value(), game.has_value());
			if (!drawn)
				continue;
			EXPECT_NEAR(game->x, drawn->pixels.x, 0.05f);
			EXPECT_NEAR(game->y, drawn->pixels.y, 0.05f);
			const Vec3 dir = ScreenPointToRay(view, drawn->pixels);
			const Vec3 toPoint = glm::normalize(p - v.eye);
			EXPECT_GT(glm::dot(dir, toPoint), 0.999999f);
		}
	}
}

} // namespace
} // namespace lineup
