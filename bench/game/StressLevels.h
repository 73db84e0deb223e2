#pragma once
// Levels built for the benchmarks from the shipped templates (player, person, follower group,
// zombie, ground), never part of the campaign, and the state a level in play would have reached:
// recruits handed over, a trail behind the hero. Each level comes with the route its hero runs.
#include "bench/game/RouteDriver.h"

#include <memory>
#include <string>

namespace lineup {

class PlayWorld;
class Template;

/// A stress level in play: its world, and the driver that keeps its hero running.
struct StressRun
{
	std::unique_ptr<PlayWorld> play;
	std::unique_ptr<RouteDriver> route;
	/// Empty when the level was set up as intended; otherwise what went wrong.
	std::string error;
};

/// Single file with `figures` follower groups: the people who carried them stand where they were
/// recruited, one unit apart two units beside the trail, and the groups follow the hero, which runs a
/// serpentine of lanes 16 apart over a 160 × 160 slab, with a trail long enough for every figure
/// behind it.
StressRun SingleFileRun(int figures);
/// Crowd mode with `followers` recruited people navigating after the hero, which runs a square loop
/// over an 80 × 80 slab.
StressRun CrowdRun(int followers);
/// `zombies` zombies in a block at the middle of an 80 × 80 slab, all within reach, chasing the hero
/// as it runs a square loop around them (too far out for them to catch it).
StressRun ZombieRun(int zombies);
/// A cell map of `columns` × `rows` cells of the shipped grid level's blocks over its ground, the
/// hero running round it.
StressRun GridRun(int columns, int rows);

/// A level of 50 ground boxes (40 slabs of a 390-unit route with steps, gaps and 12-degree ramps,
/// and 10 blocks standing on them), with the player, ten people and the finish.
const Template& FiftyBoxLevel();
/// A cell map object of `columns` × `rows` cells with the shipped grid level's cubes (three colours
/// of breakable block and the wall: a static box collider, a renderer and a burst each), colour
/// weights, clusters and holes; its creation pass runs when it is instantiated.
const Template& CellMap(int columns, int rows);

} // namespace lineup
