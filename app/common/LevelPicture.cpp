/*
 * Paints a surveyed level from above into an image, with heading, legend, scale bar and, if given,
 * the bot's route. DrawLevelPicture first settles the scale and the sizes, because the raster's
 * size is fixed when it is created, and then paints from back to front. The drawing helpers turn
 * world positions into pixels through one PictureView, which has to be filled in before the first
 * of them runs. LegendRows predicts the height that DrawLegend will use, so a row added to one
 * must be added to the other.
 */
#include "app/common/LevelPicture.h"

#include "app/common/BotRoute.h"
#include "app/common/PixelFont.h"
#include "app/common/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace lineup {

namespace {

// Layout sizes in picture pixels. Legend text starts 40 pixels into its row, so a width of 340
// leaves 300 for the words; a longer text needs a wider legend.
constexpr float kMargin = 16.0f;
constexpr float kLegendGap = 24.0f;
constexpr float kLegendWidth = 340.0f;
constexpr float kLineHeight = 20.0f;
constexpr float kRowHeight = 24.0f;
constexpr float kFooter = 48.0f;
/// Font pixel sizes: headings and legend, labels on the map.
constexpr float kTextScale = 2.0f;
constexpr float kLabelScale = 1.5f;
/// Scene units of empty ground kept round the level.
constexpr float kPad = 1.5f;
// This floor is applied after the height limit and so wins over it, which keeps a very long level
// readable.
constexpr float kMinPixelsPerUnit = 3.0f;

const Color kText{0.92f, 0.93f, 0.95f, 1.0f};
const Color kOutline{0.0f, 0.0f, 0.0f, 0.45f};
const Color kGrid{1.0f, 1.0f, 1.0f, 0.06f};
// One colour per launch, reused in turn: the seventh launch has the first one's yellow again.
const std::array<Color, 6> kLaunchColors{
	Color(1.00f, 0.95f, 0.20f, 1.0f), Color(0.20f, 0.95f, 1.00f, 1.0f), Color(1.00f, 0.45f, 0.80f, 1.0f),
	Color(0.60f, 1.00f, 0.30f, 1.0f), Color(1.00f, 0.70f, 0.30f, 1.0f), Color(0.85f, 0.85f, 1.00f, 1.0f)};

/// `prefix` and `n` as one text ("R3"); snprintf keeps GCC 12's false -Wrestrict of `"R" + to_string` away.
std::string Numbered(const char* prefix, long long n)
{
	// A long long takes up to 20 characters and the terminator one more, which leaves 11 for the
	// prefix; snprintf cuts off what does not fit.
	char text[32];
	std::snprintf(text, sizeof text, "%s%lld", prefix, n);
	return text;
}

// Scales the colour channels and leaves alpha alone, so an outline stays as opaque as its fill.
Color Darker(const Color& c, float f)
{
	return Color(c.r * f, c.g * f, c.b * f, c.a);
}

/// Text in a dark box, its left edge at `at.x`, centred on `at.y`.
void Label(Raster& r, const Vec2& at, const std::string& text, const Color& color, float scale = kLabelScale)
{
	// TextWidth counts unscaled font pixels, hence the factor. The box reaches two font pixels
	// past the text on each side, which is 3 picture pixels at scale 1.5.
	const float w = static_cast<float>(TextWidth(text)) * scale;
	const float h = static_cast<float>(kGlyphHeight) * scale;
	const Vec2 topLeft(at.x, at.y - h * 0.5f);
	r.FillRect(topLeft - Vec2(2.0f * scale), topLeft + Vec2(w, h) + Vec2(2.0f * scale), Color(0.05f, 0.05f, 0.07f, 0.85f));
	r.Text(topLeft, text, scale, color);
}

// Keeps the order of the points, but since z is flipped on the way, a clockwise outline comes out
// counter-clockwise and the other way round.
std::vector<Vec2> ToPixels(const PictureView& view, const std::vector<Vec2>& xz)
{
	std::vector<Vec2> out;
	out.reserve(xz.size());
	for (const Vec2& p : xz)
		out.push_back(view.ToPixel(p));
	return out;
}

// Needs an outline with at least one point, because front() is read before the loop.
void DrawFinish(Raster& r, const PictureView& view, const Piece& p)
{
	// Checks of half a unit over the finish's footprint (finishes lie square to the route).
	Vec2 lo = p.outline.front(), hi = p.outline.front();
	for (const Vec2& c : p.outline)
	{
		lo = glm::min(lo, c);
		hi = glm::max(hi, c);
	}
	const float cell = 0.5f;
	int i = 0;
	// The small tolerance stops rounding in the repeated additions from adding a sliver of a
	// column at the far edge. A footprint that is no multiple of 0.5 ends in a narrower cell, cut
	// by the min calls below.
	for (float x = lo.x; x < hi.x - 1.0e-4f; x += cell, ++i)
	{
		int j = 0;
		for (float z = lo.y; z < hi.y - 1.0e-4f; z += cell, ++j)
		{
			// A larger z lies higher in the picture, so the cell's far z gives its top edge and
			// `a` is the top left corner, `b` the bottom right.
			const Vec2 a = view.ToPixel(Vec2(x, std::min(z + cell, hi.y)));
			const Vec2 b = view.ToPixel(Vec2(std::min(x + cell, hi.x), z));
			r.FillRect(a, b, (i + j) % 2 == 0 ? picture::kFinishLight : picture::kFinishDark);
		}
	}
	r.StrokePolygon(ToPixels(view, p.outline), 1.0f, picture::kFinishDark);
}

void DrawPiece(Raster& r, const PictureView& view, const Piece& p)
{
	const float ppu = view.pixelsPerUnit;
	const Vec2 at = view.ToPixel(Vec2(p.position.x, p.position.z));
	// Small pieces keep at least 3 pixels: a radius of 0.2 units at 14 pixels per unit would be
	// 2.8.
	const float radius = std::max(p.radius * ppu, 3.0f);
	// A piece's own colour is drawn opaque whatever its alpha.
	const Color fill = p.hasColor ? Color(p.color.r, p.color.g, p.color.b, 1.0f) : PieceColor(p.kind);
	// Kinds drawn from an outline or as a diamond return inside the switch. The round kinds break
	// out of it and share the disc, rings and labels below.
	switch (p.kind)
	{
	case PieceKind::Ground:
	{
		const std::vector<Vec2> outline = ToPixels(view, p.outline);
		r.FillPolygon(outline, GroundColor(p.top));
		r.StrokePolygon(outline, 1.0f, Darker(GroundColor(p.top), 0.7f));
		return;
	}
	case PieceKind::Finish: DrawFinish(r, view, p); return;
	case PieceKind::FailTrigger:
	{
		const std::vector<Vec2> outline = ToPixels(view, p.outline);
		// The thin fill lets whatever was drawn earlier show through; the dashed border marks the
		// exact edge.
		r.FillPolygon(outline, Color(picture::kFailTrigger.r, picture::kFailTrigger.g, picture::kFailTrigger.b, 0.35f));
		// The modulo joins the last corner back to the first. With an empty outline the loop does
		// not run, so there is no modulo by zero.
		for (size_t i = 0; i < outline.size(); ++i)
			r.DashedLine(outline[i], outline[(i + 1) % outline.size()], 2.0f, 5.0f, picture::kFailTrigger);
		return;
	}
	case PieceKind::Wall:
	case PieceKind::Hazard:
	case PieceKind::Block:
	case PieceKind::Cell:
	{
		// Without an outline the piece has only its position and radius to go by, so it becomes a
		// disc.
		if (p.outline.empty())
		{
			r.FillCircle(at, radius, fill);
			return;
		}
		const std::vector<Vec2> outline = ToPixels(view, p.outline);
		r.FillPolygon(outline, fill);
		r.StrokePolygon(outline, 1.0f, kOutline);
		return;
	}
	case PieceKind::Spawner:
	{
		// The corners lie 2 pixels beyond the radius, so with the 3 pixel minimum they are at
		// least 5 from the centre.
		const Vec2 diamond[] = {at + Vec2(0, -radius - 2), at + Vec2(radius + 2, 0), at + Vec2(0, radius + 2), at + Vec2(-radius - 2, 0)};
		r.FillPolygon(diamond, fill);
		r.StrokePolygon(diamond, 1.0f, kOutline);
		return;
	}
	case PieceKind::Coin:
	case PieceKind::Creature:
	case PieceKind::Zombie:
	case PieceKind::Person:
	case PieceKind::Boss:
	case PieceKind::Hero:
		break;
	}

	// The reach is drawn true to scale, without the minimum size the disc has.
	if (p.kind == PieceKind::Zombie && p.reach > 0.0f)
		r.StrokeCircle(at, p.reach * ppu, 1.0f, Color(picture::kZombie.r, picture::kZombie.g, picture::kZombie.b, 0.45f));
	if (p.kind == PieceKind::Person && p.group)
		r.StrokeCircle(at, radius + 0.3f * ppu, std::max(3.0f, 0.2f * ppu), picture::kGroup);
	r.FillCircle(at, radius, fill);
	r.StrokeCircle(at, radius, 1.0f, kOutline);
	if (p.kind == PieceKind::Hero)
	{
		// Yaw 0 points along +z, which is up in the picture, and 90 degrees along +x, to the
		// right. The line ends half a unit beyond the hero's radius.
		const float yaw = glm::radians(p.yaw);
		const Vec2 ahead = view.ToPixel(Vec2(p.position.x + std::sin(yaw) * (p.radius + 0.5f), p.position.z + std::cos(yaw) * (p.radius + 0.5f)));
		r.Line(at, ahead, 2.0f, picture::kHero);
	}
	const Vec2 beside = at + Vec2(radius + 4.0f, 0.0f);
	if (p.kind == PieceKind::Boss)
		Label(r, beside, Numbered("HP ", p.hitPoints), kText);
	else if (p.kind == PieceKind::Person && p.showPower)
		Label(r, beside, std::to_string(p.power), kText);
}

void DrawMover(Raster& r, const PictureView& view, const MoverPath& m)
{
	// A spinner is shown by the circle it sweeps, and its `points` are not looked at.
	if (m.spins)
	{
		const Vec2 c = view.ToPixel(m.center);
		const float radius = m.radius * view.pixelsPerUnit;
		// A dashed circle: short arcs as straight dashes.
		const int dashes = std::max(12, static_cast<int>(radius * 6.2832f / 10.0f));
		// Stepping by two leaves every second arc open. A radius of 80 pixels gives 50 arcs of
		// about 10 pixels, of which 25 are drawn.
		for (int i = 0; i < dashes; i += 2)
		{
			const float a0 = 6.2832f * static_cast<float>(i) / static_cast<float>(dashes);
			const float a1 = 6.2832f * static_cast<float>(i + 1) / static_cast<float>(dashes);
			r.Line(c + Vec2(std::cos(a0), std::sin(a0)) * radius, c + Vec2(std::cos(a1), std::sin(a1)) * radius, 2.0f, picture::kMover);
		}
		r.FillCircle(c, 3.0f, picture::kMover);
		return;
	}
	// One point makes no track. Returning here also guarantees that front() below has a point to
	// read.
	if (m.points.size() < 2)
		return;
	const std::vector<Vec2> px = ToPixels(view, m.points);
	for (size_t i = 0; i + 1 < px.size(); ++i)
		r.Line(px[i], px[i + 1], 2.0f, Color(picture::kMover.r, picture::kMover.g, picture::kMover.b, 0.8f));
	// Where the loop starts (the mover's place now) and its far turn.
	r.FillCircle(px.front(), 4.0f, picture::kMover);
	// Looks for the point farthest from the start in a straight line, not along the track; on a
	// tie the earlier one stays.
	size_t far = 0;
	for (size_t i = 0; i < px.size(); ++i)
		if (glm::length(px[i] - px.front()) > glm::length(px[far] - px.front()))
			far = i;
	r.StrokeCircle(px[far], 4.0f, 2.0f, picture::kMover);
}

void DrawRoute(Raster& r, const PictureView& view, const BotRoute& route)
{
	// Drops the height: the route is drawn flat, by x and z.
	auto px = [&](const Vec3& p) { return view.ToPixel(Vec2(p.x, p.z)); };
	for (size_t k = 0; k < route.launches.size(); ++k)
	{
		const BotRoute::Launch& launch = route.launches[k];
		const Color& color = kLaunchColors[k % kLaunchColors.size()];
		// Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
		// empty path.
		for (size_t i = 0; i + 1 < launch.path.size(); ++i)
			r.Line(px(launch.path[i]), px(launch.path[i + 1]), 3.0f, color);
	}
	// The stops over the lines, each with the number of the launch made from it.
	for (size_t k = 0; k < route.launches.size(); ++k)
	{
		const Vec2 at = px(route.launches[k].from);
		r.FillCircle(at, 5.0f, Color(1.0f));
		r.StrokeCircle(at, 5.0f, 1.5f, picture::kFinishDark);
		// Label takes its left edge, so the text's width is subtracted to make the number end 10
		// pixels left of the stop. Its box reaches 3 pixels further right, which still clears the
		// dot of radius 5.
		Label(r, at + Vec2(-10.0f - static_cast<float>(TextWidth(std::to_string(k + 1))) * kLabelScale, 0.0f), std::to_string(k + 1),
			kLaunchColors[k % kLaunchColors.size()]);
	}
	for (size_t i = 0; i < route.recruits.size(); ++i)
		Label(r, px(route.recruits[i].position) + Vec2(8.0f, -12.0f), Numbered("R", static_cast<long long>(i + 1)), picture::kGroup);
	const Vec2 end = px(route.end);
	// A win gets a ring and ends here; what follows is the cross and the reason of a loss.
	if (route.report.won)
	{
		r.StrokeCircle(end, 9.0f, 3.0f, picture::kWon);
		return;
	}
	r.Line(end + Vec2(-9, -9), end + Vec2(9, 9), 4.0f, picture::kLost);
	r.Line(end + Vec2(-9, 9), end + Vec2(9, -9), 4.0f, picture::kLost);
	Label(r, end + Vec2(14.0f, 0.0f), std::string("LOST: ").append(route.report.reason), picture::kLost);
}

bool HasHigherGround(const LevelSurvey& s)
{
	// The first ground piece sets both bounds. Starting from 0 instead would make a level whose
	// ground all lies at 5 look as if it had two heights.
	float lo = 0.0f, hi = 0.0f;
	bool any = false;
	for (const Piece& p : s.pieces)
		if (p.kind == PieceKind::Ground)
		{
			lo = any ? std::min(lo, p.top) : p.top;
			hi = any ? std::max(hi, p.top) : p.top;
			any = true;
		}
	return hi - lo > 0.1f;
}

/// One legend row: a swatch drawn by `swatch` in the box (min, max), then the text.
template <class F>
void LegendRow(Raster& r, float x, float& y, const std::string& text, F&& swatch)
{
	// The swatch box is 30 by 16 pixels. `y` is a reference that moves down one row per call, so
	// the order of the calls is the order of the rows.
	const Vec2 min(x, y + 3.0f), max(x + 30.0f, y + kRowHeight - 5.0f);
	r.FillRect(min, max, picture::kGap);
	swatch(min, max);
	r.Text(Vec2(x + 40.0f, y + (kRowHeight - kGlyphHeight * kTextScale) * 0.5f), text, kTextScale, kText);
	y += kRowHeight;
}

void DrawLegend(Raster& r, float x, float y, const LevelSurvey& s, const BotRoute* route)
{
	r.Text(Vec2(x, y), "LEGEND", kTextScale, kText);
	y += kRowHeight + 4.0f;
	// Both helpers return a swatch that holds its own copy of the colour, so it does not depend on
	// how long the argument lives.
	auto box = [&](const Color& c) { return [&r, c](Vec2 a, Vec2 b) { r.FillRect(a, b, c); }; };
	auto disc = [&](const Color& c) {
		return [&r, c](Vec2 a, Vec2 b) {
			r.FillCircle((a + b) * 0.5f, (b.y - a.y) * 0.45f, c);
			r.StrokeCircle((a + b) * 0.5f, (b.y - a.y) * 0.45f, 1.0f, kOutline);
		};
	};
	LegendRow(r, x, y, "ground (top at 0)", box(GroundColor(0.0f)));
	if (HasHigherGround(s))
		LegendRow(r, x, y, "higher ground (+2)", box(GroundColor(2.0f)));
	// The swatch draws nothing because LegendRow has already filled the box with the gap colour.
	LegendRow(r, x, y, "gap: no ground", [](Vec2, Vec2) {});
	if (s.Count(PieceKind::Hero) > 0)
		LegendRow(r, x, y, "hero at the start", disc(picture::kHero));
	if (s.Count(PieceKind::Person) > 0)
		LegendRow(r, x, y, "person", disc(picture::kPerson));
	// This row and the power row depend on a flag of a piece, not on its kind, so Count cannot
	// decide them.
	if (std::any_of(s.pieces.begin(), s.pieces.end(), [](const Piece& p) { return p.group; }))
		LegendRow(r, x, y, "with follower group", [&r](Vec2 a, Vec2 b) {
			const Vec2 c = (a + b) * 0.5f;
			r.StrokeCircle(c, (b.y - a.y) * 0.48f, 2.0f, picture::kGroup);
			r.FillCircle(c, (b.y - a.y) * 0.3f, picture::kPerson);
		});
	if (std::any_of(s.pieces.begin(), s.pieces.end(), [](const Piece& p) { return p.showPower; }))
		LegendRow(r, x, y, "number: its power", [&r](Vec2 a, Vec2 b) { Label(r, Vec2(a.x + 8.0f, (a.y + b.y) * 0.5f), "3", kText); });
	if (s.Count(PieceKind::Boss) > 0)
		LegendRow(r, x, y, "boss, hit points", disc(picture::kBoss));
	if (s.Count(PieceKind::Zombie) > 0)
		LegendRow(r, x, y, "zombie (ring: wakes)", disc(picture::kZombie));
	if (s.Count(PieceKind::Wall) > 0)
		LegendRow(r, x, y, "wall, fence, tree", box(picture::kWall));
	if (s.Count(PieceKind::Hazard) > 0)
		LegendRow(r, x, y, "hazard", box(picture::kHazard));
	if (!s.movers.empty())
		LegendRow(r, x, y, "mover's track, sweep", [&r](Vec2 a, Vec2 b) {
			r.Line(Vec2(a.x + 3, (a.y + b.y) * 0.5f), Vec2(b.x - 3, (a.y + b.y) * 0.5f), 2.0f, picture::kMover);
		});
	if (s.Count(PieceKind::Spawner) > 0)
		LegendRow(r, x, y, "spawner", box(picture::kSpawner));
	if (s.Count(PieceKind::Block) > 0)
		LegendRow(r, x, y, "block (its colour)", box(picture::kBlock));
	// Cells can have colours of their own, so three sample colours stand for them.
	if (s.Count(PieceKind::Cell) > 0)
		LegendRow(r, x, y, "cell of the map", [&r](Vec2 a, Vec2 b) {
			const float w = (b.x - a.x) / 3.0f;
			const Color cs[] = {Color(0.9f, 0.3f, 0.3f, 1), Color(0.3f, 0.6f, 0.95f, 1), Color(0.95f, 0.85f, 0.3f, 1)};
			for (int i = 0; i < 3; ++i)
				r.FillRect(Vec2(a.x + w * static_cast<float>(i), a.y), Vec2(a.x + w * static_cast<float>(i + 1), b.y), cs[i]);
		});
	if (s.Count(PieceKind::Creature) > 0)
		LegendRow(r, x, y, "creature", disc(picture::kCreature));
	if (s.Count(PieceKind::Coin) > 0)
		LegendRow(r, x, y, "coin", disc(picture::kCoin));
	if (s.Count(PieceKind::FailTrigger) > 0)
		LegendRow(r, x, y, "fail trigger", box(picture::kFailTrigger));
	if (s.Count(PieceKind::Finish) > 0)
		LegendRow(r, x, y, "finish", [&r](Vec2 a, Vec2 b) {
			const float w = (b.x - a.x) / 4.0f;
			for (int i = 0; i < 4; ++i)
				r.FillRect(Vec2(a.x + w * static_cast<float>(i), a.y), Vec2(a.x + w * static_cast<float>(i + 1), b.y),
					i % 2 == 0 ? picture::kFinishLight : picture::kFinishDark);
		});
	if (route == nullptr)
		return;
	y += 8.0f;
	r.Text(Vec2(x, y), "THE BOT'S RUN", kTextScale, kText);
	y += kRowHeight + 4.0f;
	LegendRow(r, x, y, "launch line", [&r](Vec2 a, Vec2 b) {
		r.Line(Vec2(a.x + 3, (a.y + b.y) * 0.5f), Vec2(b.x - 3, (a.y + b.y) * 0.5f), 3.0f, kLaunchColors[0]);
	});
	LegendRow(r, x, y, "stop, launch number", [&r](Vec2 a, Vec2 b) {
		r.FillCircle((a + b) * 0.5f, 5.0f, Color(1.0f));
		r.StrokeCircle((a + b) * 0.5f, 5.0f, 1.5f, picture::kFinishDark);
	});
	LegendRow(r, x, y, "recruit, in order", [&r](Vec2 a, Vec2 b) { Label(r, Vec2(a.x + 4.0f, (a.y + b.y) * 0.5f), "R1", picture::kGroup); });
	if (route->report.won)
		LegendRow(r, x, y, "won here", [&r](Vec2 a, Vec2 b) { r.StrokeCircle((a + b) * 0.5f, 7.0f, 3.0f, picture::kWon); });
	else
		LegendRow(r, x, y, "lost here, and why", [&r](Vec2 a, Vec2 b) {
			const Vec2 c = (a + b) * 0.5f;
			r.Line(c + Vec2(-7, -7), c + Vec2(7, 7), 3.0f, picture::kLost);
			r.Line(c + Vec2(-7, 7), c + Vec2(7, -7), 3.0f, picture::kLost);
		});
}

/// Legend rows the survey and route need (the same tests as DrawLegend), for the picture's height.
int LegendRows(const LevelSurvey& s, const BotRoute* route)
{
	// The three fixed rows are the title, ground and gap; higher ground makes a fourth.
	int rows = HasHigherGround(s) ? 4 : 3;
	for (int k = 0; k < kPieceKindCount; ++k)
		if (k != static_cast<int>(PieceKind::Ground) && s.Count(static_cast<PieceKind>(k)) > 0)
			++rows;
	// The follower and power rows are counted even when they are not drawn. That can leave up to
	// two rows of spare height but cannot cut the legend off.
	rows += 2 + (s.movers.empty() ? 0 : 1);
	// The title and four rows, plus one row that covers the extra gaps around the title.
	if (route != nullptr)
		rows += 6;
	return rows;
}

void DrawScaleBar(Raster& r, const PictureView& view, float x, float y)
{
	// Takes the first length that spans at least 60 pixels: at 14 pixels per unit, 1 and 2 units
	// give 14 and 28, so 5 units with 70 pixels is chosen.
	float units = 1.0f;
	for (const float u : {1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f, 100.0f})
	{
		units = u;
		if (u * view.pixelsPerUnit >= 60.0f)
			break;
	}
	const float length = units * view.pixelsPerUnit;
	// Lengths from 5 up are split into five parts, so a bar of 20 units has parts of 4; 1 and 2
	// units get one part per unit.
	const int parts = units >= 5.0f && static_cast<int>(units) % 5 == 0 ? 5 : static_cast<int>(std::max(units, 1.0f));
	for (int i = 0; i < parts; ++i)
		r.FillRect(Vec2(x + length * static_cast<float>(i) / static_cast<float>(parts), y),
			Vec2(x + length * static_cast<float>(i + 1) / static_cast<float>(parts), y + 6.0f), i % 2 == 0 ? kText : picture::kFinishDark);
	// The dark parts nearly match the background, so the light outline is what shows the bar's
	// full length.
	r.StrokePolygon(std::vector<Vec2>{Vec2(x, y), Vec2(x + length, y), Vec2(x + length, y + 6.0f), Vec2(x, y + 6.0f)}, 1.0f, kText);
	char text[64];
	std::snprintf(text, sizeof text, "%g %s", static_cast<double>(units), units == 1.0f ? "unit" : "units");
	r.Text(Vec2(x + length + 10.0f, y - 4.0f), text, kTextScale, kText);
}

} // namespace

const Color& PieceColor(PieceKind kind)
{
	// With no default case a compiler can warn when a new kind is left out; the return after the
	// switch serves values outside the enum. The references are to namespace constants, so they
	// stay valid.
	switch (kind)
	{
	case PieceKind::Ground: return picture::kGround;
	case PieceKind::Wall: return picture::kWall;
	case PieceKind::Finish: return picture::kFinishLight;
	case PieceKind::FailTrigger: return picture::kFailTrigger;
	case PieceKind::Hazard: return picture::kHazard;
	case PieceKind::Block:
	case PieceKind::Cell: return picture::kBlock;
	case PieceKind::Coin: return picture::kCoin;
	case PieceKind::Spawner: return picture::kSpawner;
	case PieceKind::Creature: return picture::kCreature;
	case PieceKind::Person: return picture::kPerson;
	case PieceKind::Boss: return picture::kBoss;
	case PieceKind::Zombie: return picture::kZombie;
	case PieceKind::Hero: return picture::kHero;
	}
	return picture::kGround;
}

Color GroundColor(float top)
{
	// Each unit of height adds 0.06 to every channel, so a top of 2 turns red 0.62 into 0.74.
	// Heights below -3 or above 4 look the same as those limits.
	const float lift = std::clamp(top, -3.0f, 4.0f) * 0.06f;
	return Color(std::clamp(picture::kGround.r + lift, 0.0f, 1.0f), std::clamp(picture::kGround.g + lift, 0.0f, 1.0f),
		std::clamp(picture::kGround.b + lift, 0.0f, 1.0f), 1.0f);
}

LevelPicture DrawLevelPicture(const LevelSurvey& survey, const PictureOptions& options)
{
	PictureView view;
	view.worldMin = survey.min - Vec2(kPad);
	view.worldMax = survey.max + Vec2(kPad);
	// At least one unit each way keeps the divisor in the next step above zero.
	const Vec2 extent = glm::max(view.worldMax - view.worldMin, Vec2(1.0f));
	// Only the height is limited. With the default options a padded level 240 units long drops
	// from 14 to 10 pixels per unit; one of 1000 units would get 2.4, is raised to 3 and comes out
	// 3000 pixels tall.
	view.pixelsPerUnit = std::max(kMinPixelsPerUnit, std::min(options.pixelsPerUnit, options.maxMapPixels / extent.y));
	const Vec2 map = extent * view.pixelsPerUnit;

	const float headingHeight = kMargin + static_cast<float>(options.heading.size()) * kLineHeight + 8.0f;
	// This completes the view; ToPixel gives wrong places before it.
	view.mapOrigin = Vec2(kMargin, headingHeight);
	const float legendHeight = static_cast<float>(LegendRows(survey, options.route)) * kRowHeight + 24.0f;
	float headingWidth = 0.0f;
	for (const std::string& line : options.heading)
		headingWidth = std::max(headingWidth, static_cast<float>(TextWidth(line)) * kTextScale);
	// Wide enough for the map with its legend or for the longest heading line, whichever needs
	// more. The height likewise follows the taller of map and legend, so a short level does not
	// cut off its legend.
	const int width = static_cast<int>(std::ceil(std::max(kMargin + map.x + kLegendGap + kLegendWidth, kMargin + headingWidth) + kMargin));
	const int height = static_cast<int>(std::ceil(headingHeight + std::max(map.y, legendHeight) + kFooter));

	Raster r(width, height, picture::kBackground);
	for (size_t i = 0; i < options.heading.size(); ++i)
		r.Text(Vec2(kMargin, kMargin + static_cast<float>(i) * kLineHeight), options.heading[i], kTextScale, i == 0 ? Color(1.0f) : kText);

	// The gap colour under everything, with a grid of 5 units that the ground covers.
	r.FillRect(view.mapOrigin, view.mapOrigin + map, picture::kGap);
	// Starts at the first multiple of 5 inside the map, for example -5 when the edge is at -7.5,
	// so the lines mark round world coordinates.
	for (float x = std::ceil(view.worldMin.x / 5.0f) * 5.0f; x <= view.worldMax.x; x += 5.0f)
		r.Line(view.ToPixel(Vec2(x, view.worldMin.y)), view.ToPixel(Vec2(x, view.worldMax.y)), 1.0f, kGrid);
	for (float z = std::ceil(view.worldMin.y / 5.0f) * 5.0f; z <= view.worldMax.y; z += 5.0f)
		r.Line(view.ToPixel(Vec2(view.worldMin.x, z)), view.ToPixel(Vec2(view.worldMax.x, z)), 1.0f, kGrid);

	// Ground from the lowest top up, then each kind in its drawing order.
	std::vector<const Piece*> order;
	for (const Piece& p : survey.pieces)
		order.push_back(&p);
	// The order of the PieceKind enumerators is the drawing order, so moving one changes what
	// covers what. Pieces that compare equal keep their survey order, which makes the picture
	// repeatable.
	std::stable_sort(order.begin(), order.end(), [](const Piece* a, const Piece* b) {
		if (a->kind != b->kind)
			return a->kind < b->kind;
		return a->kind == PieceKind::Ground && a->top < b->top;
	});
	// The sorted order allows stopping at the first kind after Cell. Those kinds wait until the
	// movers are drawn, so that a track does not run across them.
	for (const Piece* p : order)
	{
		if (p->kind > PieceKind::Cell)
			break;
		DrawPiece(r, view, *p);
	}
	for (const MoverPath& m : survey.movers)
		DrawMover(r, view, m);
	for (const Piece* p : order)
		if (p->kind > PieceKind::Cell)
			DrawPiece(r, view, *p);
	if (options.route != nullptr)
		DrawRoute(r, view, *options.route);

	DrawLegend(r, kMargin + map.x + kLegendGap, headingHeight, survey, options.route);
	// Sits 18 pixels below the taller of map and legend, which leaves 30 of the footer's 48 for
	// the bar and its text.
	DrawScaleBar(r, view, kMargin, headingHeight + std::max(map.y, legendHeight) + 18.0f);
	return LevelPicture{r.Resolve(), view};
}

} // namespace lineup
