/*
 * Flattens a built world's live objects onto the (x, z) plane. SurveyLevel walks the scene once,
 * putting movers and spinners in one list and at most one piece per object in another, then takes
 * the bounds of both. The helpers measure footprints, radii and colours, and a mover's path comes
 * from MoverTrack. An object may fit several kinds, so the order of the tests in the walk decides
 * which one it gets.
 */
#include "app/common/LevelSurvey.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/blocks/BotSpawnerScript.h"
#include "game/blocks/CreatedObstacleScript.h"
#include "game/blocks/CreationScript.h"
#include "game/blocks/EggScript.h"
#include "game/blocks/ObjectScript.h"
#include "game/blocks/PigScript.h"
#include "game/blocks/SlimeScript.h"
#include "game/blocks/SpawnScript.h"
#include "game/building/CubesGeneratorScript.h"
#include "game/building/GrowingScript.h"
#include "game/building/InfiniteSpawnScript.h"
#include "game/building/MovingScript.h"
#include "game/building/ObjectRotationScript.h"
#include "game/common/Tags.h"
#include "game/crowd/CoinScript.h"
#include "game/crowd/EnemyScript.h"
#include "game/crowd/LoseColliderScript.h"
#include "game/crowd/NewHumanScript.h"
#include "game/hero/MainScript.h"
#include "app/common/MoverTrack.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lineup {

namespace {

/// Longest mover loop drawn, physics steps.
constexpr int kLongestLoop = 6000;
/// A zombie that wakes further away than this chases from the start: no ring.
constexpr float kFarReach = 25.0f;

Vec2 Plane(const Vec3& p)
{
	return Vec2(p.x, p.z);
}

std::string PathOf(const GameObject& o)
{
	// Climbs to the root and puts each parent's name in front, so the path reads from the root
	// down.
	std::string path = o.Name();
	for (const GameObject* p = o.Parent(); p != nullptr; p = p->Parent())
		path = p->Name() + "/" + path;
	return path;
}

/// The footprint of the object's first box collider (or, without one, of its box mesh), as four
/// corners round the outline; nothing for an object with neither.
std::optional<std::vector<Vec2>> Footprint(const GameObject& o, float* top = nullptr)
{
	Vec3 center(0.0f), size(0.0f);
	// A disabled box collider doesn't count; the object can still get a footprint from its box
	// mesh, taken as a unit cube that the transform scales.
	if (const BoxCollider* box = o.GetComponent<BoxCollider>(); box != nullptr && box->IsActiveAndEnabled())
	{
		center = box->center;
		size = box->size;
	}
	else if (const MeshRenderer* mesh = o.GetComponent<MeshRenderer>(); mesh != nullptr && mesh->Mesh() == MeshShape::Box)
		size = Vec3(1.0f);
	else
		return std::nullopt;
	const Transform& t = o.transform();
	const Vec3 h = size * 0.5f;
	std::vector<Vec2> corners;
	// The signs go round the rectangle, so neighbouring corners share an edge and the outline can
	// be drawn by joining them in order.
	const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
	float highest = -1.0e30f;
	for (const auto& s : signs)
	{
		// The corners of the local top face go through the whole transform, so turning and scaling
		// show in the outline.
		corners.push_back(Plane(t.TransformPoint(center + Vec3(s[0] * h.x, h.y, s[1] * h.z))));
		// The bottom corners are measured as well, because on a tilted or upside-down object they
		// can be the higher ones.
		highest = std::max({highest, t.TransformPoint(center + Vec3(s[0] * h.x, h.y, s[1] * h.z)).y,
			t.TransformPoint(center + Vec3(s[0] * h.x, -h.y, s[1] * h.z)).y});
	}
	if (top != nullptr)
		*top = highest;
	return corners;
}

/// Horizontal radius of the object's collider (its box's larger half side), or `fallback`.
float RadiusOf(const GameObject& o, float fallback)
{
	const Collider* c = o.GetComponent<Collider>();
	if (c == nullptr)
		return fallback;
	const ColliderShape shape = c->Shape();
	// A mirrored object has a negative scale, which would give a negative radius without the
	// absolute value. A box of size 2 by 1 in x and z with scale 1 and 3 gives max(2, 3) * 0.5 =
	// 1.5.
	const Vec3 scale = glm::abs(o.transform().LossyScale());
	switch (shape.kind)
	{
	case ColliderShape::Kind::Box: return std::max(shape.size.x * scale.x, shape.size.z * scale.z) * 0.5f;
	case ColliderShape::Kind::Sphere:
	case ColliderShape::Kind::Capsule: return shape.radius * std::max(scale.x, scale.z);
	}
	return fallback;
}

/// The colour an object shows: its own renderer's, or its first child's with one.
std::optional<Color> LookOf(const GameObject& o)
{
	if (const MeshRenderer* r = o.GetComponent<MeshRenderer>())
		return r->MaterialColor();
	// Looks at direct children only, in order; a renderer deeper down is not found.
	for (const GameObject* child : o.Children())
		if (const MeshRenderer* r = child->GetComponent<MeshRenderer>())
			return r->MaterialColor();
	return std::nullopt;
}

bool IsSpawner(const GameObject& o)
{
	return o.GetComponent<SpawnScript>() != nullptr || o.GetComponent<CubesGeneratorScript>() != nullptr
		|| o.GetComponent<InfiniteSpawnScript>() != nullptr || o.GetComponent<GrowingScript>() != nullptr
		|| o.GetComponent<EggScript>() != nullptr || o.GetComponent<BotSpawnerScript>() != nullptr;
}

/// A figure's parts (a person's follower group, a hero's chest trigger) are drawn with the figure.
bool InsideFigure(const GameObject& o)
{
	// Starts at the parent, so the figure itself is still surveyed and only what hangs below it is
	// skipped.
	for (const GameObject* p = o.Parent(); p != nullptr; p = p->Parent())
		if (p->CompareTag(tags::Human()) || p->CompareTag(tags::Enemy()) || p->CompareTag(tags::Zombie()))
			return true;
	return false;
}

MoverPath PathOfMover(MovingScript& mover, float step)
{
	MoverPath path;
	path.name = PathOf(mover.gameObject());
	float loop = 0.0f;
	// One loop is every leg's time plus its pause; a leg without a delay entry counts as having
	// none.
	for (size_t k = 0; k < mover.times.size(); ++k)
		loop += mover.times[k] + (k < mover.delays.size() ? mover.delays[k] : 0.0f);
	// Two spare steps carry the trace past the rounded-up loop time: a 3 second loop at 0.5 second
	// steps gives 6 + 2 = 8. The upper limit bounds the work for very long loops.
	const int steps = std::clamp(static_cast<int>(std::ceil(loop / step)) + 2, 2, kLongestLoop);
	// MoverTrack gives offsets from where the object is now, so its present position is added to
	// each.
	const Vec3 at = mover.transform().Position();
	for (const Vec3& offset : MoverTrack(mover, step, steps))
	{
		const Vec2 p = Plane(at + offset);
		// Steps that move less than a thousandth of a unit in the plane since the last kept point
		// are dropped, so pauses and purely vertical travel don't pile up points.
		if (path.points.empty() || glm::length(p - path.points.back()) > 1.0e-3f)
			path.points.push_back(p);
	}
	return path;
}

} // namespace

int LevelSurvey::Count(PieceKind kind) const
{
	return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [kind](const Piece& p) { return p.kind == kind; }));
}

const char* PieceKindName(PieceKind kind)
{
	switch (kind)
	{
	case PieceKind::Ground: return "ground";
	case PieceKind::Wall: return "wall";
	case PieceKind::Finish: return "finish";
	case PieceKind::FailTrigger: return "fail trigger";
	case PieceKind::Hazard: return "hazard";
	case PieceKind::Block: return "block";
	case PieceKind::Cell: return "cell";
	case PieceKind::Coin: return "coin";
	case PieceKind::Spawner: return "spawner";
	case PieceKind::Creature: return "creature";
	case PieceKind::Person: return "person";
	case PieceKind::Boss: return "boss";
	case PieceKind::Zombie: return "zombie";
	case PieceKind::Hero: return "hero";
	}
	return "?";
}

LevelSurvey SurveyLevel(World& world)
{
	LevelSurvey survey;
	const Scene& scene = world.scene();
	const GameObject* ball = scene.FindWithTag(tags::Ball());
	// Numbers mode is read from the hero; without one, people's power is not shown.
	const MainScript* hero = ball == nullptr ? nullptr : ball->GetComponent<MainScript>();
	const bool numbers = hero != nullptr && hero->isNumbersMode;

	for (GameObject* o : scene.Objects())
	{
		if (o == nullptr || o->IsDestroyed() || !o->ActiveInHierarchy())
			continue;
		Piece piece;
		piece.name = PathOf(*o);
		piece.position = o->transform().Position();
		const Vec2 at = Plane(piece.position);
		// Both lambdas store a copy of piece, so a field set after the call would not reach the
		// survey. Fill in power, colour, yaw and the like first.
		auto round = [&](PieceKind kind, float radius) {
			piece.kind = kind;
			piece.radius = radius;
			survey.pieces.push_back(piece);
		};
		auto boxed = [&](PieceKind kind) {
			// Also writes piece.top. Without a footprint nothing is stored and false comes back,
			// which lets the caller fall back to a round piece.
			std::optional<std::vector<Vec2>> outline = Footprint(*o, &piece.top);
			if (!outline)
				return false;
			piece.kind = kind;
			piece.outline = std::move(*outline);
			survey.pieces.push_back(piece);
			return true;
		};

		// Movers and spinners are recorded before the figure check and apart from the piece kinds,
		// so one object can appear in both lists.
		if (MovingScript* mover = o->GetComponent<MovingScript>(); mover != nullptr && mover->IsMoving())
			survey.movers.push_back(PathOfMover(*mover, world.project().fixedStep));
		// Only spin about the vertical axis sweeps a flat disc seen from above.
		if (const ObjectRotationScript* spin = o->GetComponent<ObjectRotationScript>(); spin != nullptr && spin->rotationSpeed.y != 0.0f)
		{
			MoverPath disc;
			disc.name = piece.name;
			disc.spins = true;
			disc.center = at;
			// The reach of its pieces' corners about the post.
			std::vector<Collider*> colliders;
			o->GetComponentsInChildren<Collider>(colliders);
			// The farthest corner sets the radius: one 3 across and 4 along from the post gives 5.
			// Colliders without a box footprint add nothing, and a disc left at radius 0 is not
			// recorded.
			for (const Collider* c : colliders)
				if (std::optional<std::vector<Vec2>> outline = Footprint(c->gameObject()))
					for (const Vec2& corner : *outline)
						disc.radius = std::max(disc.radius, glm::length(corner - at));
			if (disc.radius > 0.0f)
				survey.movers.push_back(disc);
		}
		if (InsideFigure(*o))
			continue;

		// From here the first matching test wins. The hero, people and zombies come before the
		// ground, hazard and block tests, and plain solid boxes come last, so a box becomes a wall
		// only when nothing more specific claims it.
		if (o->CompareTag(tags::Ball()) && o->GetComponent<MainScript>() != nullptr)
		{
			piece.yaw = o->transform().EulerAngles().y;
			round(PieceKind::Hero, 0.45f);
		}
		else if (const NewHumanScript* person = o->GetComponent<NewHumanScript>();
				 person != nullptr && (o->CompareTag(tags::Human()) || o->CompareTag(tags::Enemy())))
		{
			if (o->CompareTag(tags::Enemy()))
			{
				piece.hitPoints = person->enemyHP;
				// The larger of the measured radius and 0.6 is used, so a boss with a thin
				// collider is still drawn at a visible size.
				round(PieceKind::Boss, std::max(RadiusOf(*o, 0.6f), 0.6f));
			}
			else
			{
				piece.group = person->humanObjectIsExists && person->humanObject != nullptr;
				piece.power = person->power;
				piece.showPower = numbers;
				round(PieceKind::Person, std::max(RadiusOf(*o, 0.3f), 0.3f));
			}
		}
		else if (const EnemyScript* zombie = o->GetComponent<EnemyScript>(); zombie != nullptr && o->CompareTag(tags::Zombie()))
		{
			// A wake distance of 10 is kept as the ring's reach; one of 25 or more becomes 0,
			// which means no ring.
			piece.reach = zombie->activeDistance < kFarReach ? zombie->activeDistance : 0.0f;
			round(PieceKind::Zombie, std::max(RadiusOf(*o, 0.3f), 0.3f));
		}
		else if (o->CompareTag(tags::Ground()))
			boxed(PieceKind::Ground);
		else if (o->CompareTag(tags::Finish()))
			boxed(PieceKind::Finish);
		else if (o->GetComponent<LoseColliderScript>() != nullptr)
			boxed(PieceKind::FailTrigger);
		else if (o->CompareTag(tags::BadObject()))
			boxed(PieceKind::Hazard);
		else if (o->CompareTag(tags::Obstacles()) || o->GetComponent<ObjectScript>() != nullptr || o->GetComponent<CreatedObstacleScript>() != nullptr
				 || o->GetComponent<CreationScript>() != nullptr)
		{
			// The colour is set before the piece is stored. Without a renderer on the object or
			// its children, hasColor stays false and the picture chooses.
			if (const std::optional<Color> look = LookOf(*o))
			{
				piece.color = *look;
				piece.hasColor = true;
			}
			// The tag outranks the scripts: a tagged object that also has an ObjectScript is a
			// cell, not a block.
			const PieceKind kind = o->CompareTag(tags::Obstacles()) ? PieceKind::Cell : PieceKind::Block;
			// An object with no box to outline still appears, as a circle of radius 0.5.
			if (!boxed(kind))
				round(kind, 0.5f);
		}
		else if (o->GetComponent<CoinScript>() != nullptr)
			round(PieceKind::Coin, 0.25f);
		else if (IsSpawner(*o))
			round(PieceKind::Spawner, 0.5f);
		else if (o->GetComponent<PigScript>() != nullptr || o->GetComponent<SlimeScript>() != nullptr)
			round(PieceKind::Creature, std::max(RadiusOf(*o, 0.35f), 0.3f));
		else if (const BoxCollider* solid = o->GetComponent<BoxCollider>(); solid != nullptr && !solid->isTrigger && solid->IsActiveAndEnabled())
			boxed(PieceKind::Wall);
	}

	// The first point sets both bounds. Growing from the default zeros instead would pull the
	// world's origin into the bounds of a level built far from it.
	bool first = true;
	auto grow = [&](const Vec2& p, float r) {
		if (first)
		{
			survey.min = p - Vec2(r);
			survey.max = p + Vec2(r);
			first = false;
			return;
		}
		survey.min = glm::min(survey.min, p - Vec2(r));
		survey.max = glm::max(survey.max, p + Vec2(r));
	};
	for (const Piece& p : survey.pieces)
	{
		// A round piece at x 2, z 3 with radius 0.5 covers (1.5, 2.5) to (2.5, 3.5). Outlined
		// pieces have radius 0 here, so their position counts as a point and their corners do the
		// rest.
		grow(Plane(p.position), p.radius);
		for (const Vec2& c : p.outline)
			grow(c, 0.0f);
	}
	for (const MoverPath& m : survey.movers)
	{
		for (const Vec2& c : m.points)
			grow(c, 0.0f);
		// A spinner has no points, so its disc is added by centre and radius.
		if (m.spins)
			grow(m.center, m.radius);
	}
	return survey;
}

} // namespace lineup
