#pragma once
// What a player sees of a level at one moment: the hero, the people, the boss, zombies, hazards, the
// finish and the screen. The bot plans from this and nothing else.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Tag.h"
#include "game/common/ScreenRay.h"

#include <optional>
#include <string>
#include <vector>

namespace lineup {

class World;

/// A box in world space, axes aligned (a turned collider is enclosed).
struct SeenBox
{
	Vec3 center{0.0f};
	Vec3 halfExtents{0.0f};

	/// Overlap with the box (`center`, `half`), touching faces included.
	bool Overlaps(const Vec3& otherCenter, const Vec3& otherHalf) const;
};

/// A person waiting on the track (tag "Human") or the boss (tag "Enemy").
struct SeenPerson
{
	ObjectRef object;
	Vec3 position{0.0f};
	/// Heading the person faces, degrees.
	float yaw = 0.0f;
	/// The strength on its label (numbers mode), or 1.
	int power = 1;
	/// Boss only: hit points left (its bar); 0 or less once beaten (its body still lies there).
	int hitPoints = 0;
	/// Recruitable now: not out of play and on a layer the hero's sweep finds. A crowd follower is
	/// recruitable again after each recruit (the hero stops on it if it runs into it).
	bool waiting = false;
	/// One of the hero's crowd (it follows the hero); never worth aiming at.
	bool following = false;
	SeenBox box;
};

/// A zombie and how it moves: it runs at the hero at `speed` once the hero is within `reach`.
struct SeenZombie
{
	ObjectRef object;
	Vec3 position{0.0f};
	/// Still hunting (not stopped, cheering or dead).
	bool active = true;
	float speed = 0.0f;
	float reach = 0.0f;
	float radius = 0.3f;
};

/// A hazard (tag "BadObject") and how it moves. A scripted mover's future is known step by step
/// (`track`); anything else moving is taken to keep the velocity it showed since the last look. A
/// spinning hazard stands for the whole disc it sweeps.
struct SeenHazard
{
	ObjectRef object;
	SeenBox box;
	/// Units per second of game time; used when `track` is empty.
	Vec3 velocity{0.0f};
	/// Offsets of the box from now, one per physics step ahead (entry 0 is now); may be empty.
	std::vector<Vec3> track;
	/// A block the level lets the player break with a tap.
	bool breakable = false;

	/// The box `seconds` of game time from now; `step` is the physics step.
	SeenBox At(float seconds, float step) const;
};

/// The hero's rules as the level shows them (its tuning, read only) and its visible state. Angles are
/// degrees, distances scene units, speeds units per second of game time.
struct SeenHero
{
	ObjectRef object;
	Vec3 position{0.0f};
	/// Heading the hero faces.
	float yaw = 0.0f;
	/// Heading the aim shows: the arrow in arrow mode, else the hero itself.
	float aimYaw = 0.0f;
	bool crowdMode = false;
	bool numbersMode = false;
	bool arrowMode = false;
	/// Power shown by the hero (its number in numbers mode).
	int power = 1;
	/// Fighters on the hero's side: the crowd behind it plus the hero.
	int sideSize = 1;
	bool dead = false;
	bool fighting = false;
	bool inPlay = false;
	bool ended = false;
	/// Tuning: aim degrees per pixel, run speed, arrow-mode turn rate, damage per blow.
	float sensivity = 0.5f;
	float heroSpeed = 10.0f;
	float angleSpeed = 25.0f;
	int bossAttack = 2;
	float jumpSpeed = 30.0f;
	float jumpCheckDistance = 1.0f;
	float fallingSpeed = 3.0f;
	LayerMask groundMask;
	LayerMask boxCastMask;
	/// The launch sweep's half extents (x and z; y is 10) and the hero's contact box.
	Vec3 sweepHalfExtents{0.5f, 10.0f, 0.5f};
	Vec3 contactCenter{0.0f, 0.5f, 0.0f};
	Vec3 contactHalfExtents{0.3f, 0.55f, 0.3f};
	/// Fail triggers that ride with the hero (a chest that must not touch ground), as boxes relative
	/// to the hero's position.
	std::vector<SeenBox> failTriggers;
};

struct BotView
{
	/// The UI state shown ("Start", "Play", "Passed", "Failed", a pop-up), "" without a UI.
	std::string screen;
	/// Seconds the screen has been up (game time).
	float screenTime = 0.0f;
	float timeScale = 1.0f;
	/// The main camera's view of the screen, for taps; absent without a main camera.
	std::optional<ScreenView> camera;
	/// Layers a tap on the screen breaks blocks on (the level's tap tool); empty when taps break
	/// nothing.
	LayerMask tapMask;
	float fixedStep = 0.02f;
	Vec3 gravity{0.0f, -9.81f, 0.0f};
	std::optional<SeenHero> hero;
	std::vector<SeenPerson> people;
	std::optional<SeenPerson> boss;
	std::vector<SeenZombie> zombies;
	std::vector<SeenHazard> hazards;
	std::vector<SeenBox> finishes;
	/// Every piece of ground (tag "Ground").
	std::vector<SeenBox> grounds;

	/// The screen waits for the go-on action (start, passed, failed).
	bool OnGoOnScreen() const { return screen == "Start" || screen == "Passed" || screen == "Failed"; }
};

/// Looks at `world` now. `previous` (may be null) is the last look, `elapsed` the game time since it:
/// they give the hazards' motion.
BotView Look(World& world, const BotView* previous, float elapsed);

/// World box of a box collider's shape on `object`, or nothing if it has none.
std::optional<SeenBox> BoxOf(const GameObject& object);

} // namespace lineup
