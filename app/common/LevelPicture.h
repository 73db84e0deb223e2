#pragma once
// The level designer's picture of a level: the level from above, drawn by the kit's own rasteriser
// (no display, no GPU), with a legend and a scale bar, and the bot's route over it.
#include "app/common/LevelSurvey.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"

#include <string>
#include <vector>

namespace lineup {

struct BotRoute;

struct PictureOptions
{
	/// Pixels per scene unit; lowered when the level would come out taller than `maxMapPixels`.
	float pixelsPerUnit = 14.0f;
	float maxMapPixels = 2400.0f;
	/// Lines at the top: the level's number and title, its template and mode.
	std::vector<std::string> heading;
	/// The bot's run to draw over the level; null for none.
	const BotRoute* route = nullptr;
};

/// Where the world lands in the picture: +x to the right, +z up (the route runs up the picture).
struct PictureView
{
	/// Pixel of the world's (x, z) = `worldMin.x`, `worldMax.y` (the map's top left corner).
	Vec2 mapOrigin{0.0f};
	Vec2 worldMin{0.0f};
	Vec2 worldMax{0.0f};
	float pixelsPerUnit = 1.0f;

	/// The pixel (as floats) of world (x, z).
	Vec2 ToPixel(const Vec2& xz) const
	{
		return mapOrigin + Vec2(xz.x - worldMin.x, worldMax.y - xz.y) * pixelsPerUnit;
	}
};

struct LevelPicture
{
	Image image;
	PictureView view;
};

/// Colours of the picture (0..1, opaque). Blocks and cells keep their own look when they have one.
namespace picture {
inline const Color kBackground{0.10f, 0.11f, 0.14f, 1.0f};
inline const Color kGap{0.17f, 0.19f, 0.25f, 1.0f};
inline const Color kGround{0.62f, 0.64f, 0.58f, 1.0f};
inline const Color kWall{0.45f, 0.36f, 0.28f, 1.0f};
inline const Color kFinishLight{0.97f, 0.97f, 0.97f, 1.0f};
inline const Color kFinishDark{0.08f, 0.08f, 0.08f, 1.0f};
inline const Color kFailTrigger{0.72f, 0.50f, 1.00f, 1.0f};
inline const Color kHazard{0.86f, 0.16f, 0.16f, 1.0f};
inline const Color kBlock{0.80f, 0.60f, 0.30f, 1.0f};
inline const Color kCoin{1.00f, 0.84f, 0.10f, 1.0f};
inline const Color kSpawner{0.85f, 0.30f, 0.85f, 1.0f};
inline const Color kCreature{0.96f, 0.62f, 0.72f, 1.0f};
inline const Color kPerson{0.20f, 0.45f, 0.95f, 1.0f};
inline const Color kGroup{0.30f, 0.90f, 0.95f, 1.0f};
inline const Color kBoss{0.55f, 0.10f, 0.45f, 1.0f};
inline const Color kZombie{0.35f, 0.75f, 0.20f, 1.0f};
inline const Color kHero{1.00f, 0.50f, 0.05f, 1.0f};
inline const Color kMover{0.95f, 0.95f, 0.95f, 1.0f};
inline const Color kLost{1.00f, 0.15f, 0.25f, 1.0f};
inline const Color kWon{0.30f, 1.00f, 0.45f, 1.0f};
} // namespace picture

/// The fill colour of a kind (ground at height 0; blocks and cells without a look of their own).
const Color& PieceColor(PieceKind kind);
/// Ground whose top is at `top`: lighter the higher it is.
Color GroundColor(float top);

/// Draws the survey (and the route, if any) into a picture.
LevelPicture DrawLevelPicture(const LevelSurvey& survey, const PictureOptions& options);

} // namespace lineup
