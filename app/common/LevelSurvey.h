#pragma once
// A level as built, seen from above: every piece a level designer places, with where it stands and
// what it shows. The kit's pictures draw from this.
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace lineup {

class World;

/// What a piece is, in drawing order (later kinds are drawn over earlier ones).
enum class PieceKind
{
	Ground,      ///< tag "Ground"; `top` is the height of its top
	Wall,        ///< anything else solid (fences, trees, walls): blocks runners, is not ground
	Finish,      ///< tag "Finish"
	FailTrigger, ///< a LoseColliderScript volume
	Hazard,      ///< tag "BadObject"
	Block,       ///< a destructible block, a built obstacle or a build spot
	Cell,        ///< a cube of the cell map (tag "Obstacles")
	Coin,
	Spawner,     ///< anything that makes units or cubes while the level runs
	Creature,    ///< wandering and spreading creatures
	Person,      ///< tag "Human"
	Boss,        ///< tag "Enemy"
	Zombie,      ///< tag "Zombie"
	Hero,        ///< tag "Ball"
};
constexpr int kPieceKindCount = static_cast<int>(PieceKind::Hero) + 1;

/// Positions in the picture's plane are (x, z) of the world.
struct Piece
{
	PieceKind kind = PieceKind::Ground;
	/// The object's path from its level root ("Level03/Person2").
	std::string name;
	/// World position of the object.
	Vec3 position{0.0f};
	/// Footprint corners in (x, z), in order round the outline; empty for round pieces.
	std::vector<Vec2> outline;
	/// Round pieces (people, zombies, the hero, coins, spawners, creatures): footprint radius.
	float radius = 0.0f;
	/// Ground: the height of its top.
	float top = 0.0f;
	/// Blocks and cells: the colour of their look; others leave it to the picture.
	Color color{0.0f};
	bool hasColor = false;
	/// People: a follower group rides on it. Boss: its hit points. Numbers mode: the person's power.
	bool group = false;
	int hitPoints = 0;
	int power = 0;
	bool showPower = false;
	/// Zombies: the distance at which it wakes and chases (0 for none worth drawing).
	float reach = 0.0f;
	/// Hero: the heading it faces, degrees.
	float yaw = 0.0f;
};

/// A path a mover takes over one loop: its object's positions (x, z), a physics step apart.
struct MoverPath
{
	std::string name;
	std::vector<Vec2> points;
	/// A spinner instead: the disc its hazards sweep about `center`.
	bool spins = false;
	Vec2 center{0.0f};
	float radius = 0.0f;
};

struct LevelSurvey
{
	std::vector<Piece> pieces;
	std::vector<MoverPath> movers;
	/// (x, z) bounds of everything surveyed.
	Vec2 min{0.0f};
	Vec2 max{0.0f};

	/// How many pieces of `kind`.
	int Count(PieceKind kind) const;
};

/// Looks at every live object of `world`'s scene that belongs to a level piece (the main scene's UI,
/// camera and sound objects are not pieces). `numbersMode` shows people's power.
LevelSurvey SurveyLevel(World& world);

/// The name the picture's legend gives a kind ("zombie", "fail trigger").
const char* PieceKindName(PieceKind kind);

} // namespace lineup
