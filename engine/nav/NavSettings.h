#pragma once
// How nav meshes are built and crowds run. Read by NavWorld at each Build.
#include "engine/core/Math.h"

namespace lineup {

/// How hard crowd agents steer around each other. Agents never overlap in any mode: the crowd
/// pushes touching agents apart; avoidance only makes them plan around each other ahead of contact.
/// Avoidance also steers agents a radius clear of the mesh's edges, on top of the clearance the mesh
/// already keeps, so with it a destination within a radius of an edge is approached but never
/// reached (and the agent never stops there).
/// Costs measured here for one crowd update of 50 / 200 / 800 agents: none 59 / 358 / 2,400 us,
/// low 73 / 469 / 3,168 us, high (Detour's default) 120 / 775 / 5,190 us.
enum class NavAvoidance
{
	None,
	Low,
	Medium,
	High,
};

struct NavSettings
{
	/// Horizontal voxel size, world units, of levels up to `cellBudget` columns. 0.25 resolves a
	/// person-sized gap between slabs.
	float cellSize = 0.25f;
	/// Grid columns (footprint / cell area) above which a level is built with `maxCellSize` cells.
	/// A build costs about 0.1 us per column here, so a level change stays within a few
	/// milliseconds; 32k columns of 0.25 are about 2,000 square units of footprint.
	int cellBudget = 16 * 1024;
	/// The cells of large levels. Equal to agentRadius, so the clearance is still one whole cell and
	/// every gap of one cell or more still parts the mesh; a gap narrower than that may not.
	float maxCellSize = 0.5f;
	/// Vertical voxel size, world units. Mesh heights are rounded up to it, which is why agents take
	/// their height from the ground boxes themselves (NavWorld::GroundHeight), not from the mesh.
	float cellHeight = 0.2f;
	/// Clearance every agent needs: the mesh keeps this far from open edges (equal to the default
	/// NavAgent radius, and two whole cells at the default cell size).
	float agentRadius = 0.5f;
	/// Headroom needed above walkable ground.
	float agentHeight = 2.0f;
	/// Highest step between neighbouring surfaces that still joins them (two cells of height).
	float agentClimb = 0.4f;
	/// Steepest walkable surface, degrees from horizontal.
	float maxSlope = 45.0f;
	/// Upper bound on the build grid (columns x rows): a level so wide that even `maxCellSize` would
	/// exceed it is built with proportionally larger cells still.
	int maxCells = 4 * 1024 * 1024;

	/// Crowd capacity; agents beyond it wait outside the crowd until a place frees up.
	int maxAgents = 1024;
	/// Largest agent radius the crowd plans for; larger NavAgent radii are clamped to it.
	float maxAgentRadius = 1.0f;
	/// None by default: agents reach every point of the mesh, and it is the cheapest.
	NavAvoidance avoidance = NavAvoidance::None;

	/// Half extents of the box searched around an agent's object for its place on the mesh.
	Vec3 placementExtents{1.5f, 2.0f, 1.5f};
	/// Half extents of the box searched around a destination for the nearest mesh point.
	Vec3 destinationExtents{4.0f, 4.0f, 4.0f};
};

} // namespace lineup
