#pragma once
// Recast/Detour-backed navigation of one world. Recast and Detour types never appear in this header.
#include "engine/core/Math.h"
#include "engine/nav/NavBox.h"
#include "engine/nav/NavSettings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lineup {

class GameObject;
class NavAgent;
class World;

/// One nav mesh and the crowd of NavAgents walking on it. The mesh is built from walkable ground
/// boxes when a level instance is created (Build) and replaced by the next level's; every live agent
/// joins the new crowd.
class NavWorld
{
public:
	explicit NavWorld(World& world);
	~NavWorld();
	NavWorld(const NavWorld&) = delete;
	NavWorld& operator=(const NavWorld&) = delete;

	/// Replaces the mesh with one built from the walkable boxes under `root` (root included): every
	/// active, enabled, non-trigger BoxCollider whose object carries the project's navWalkableTag and
	/// does not move with a dynamic body, at its current world pose. Returns false (and leaves no
	/// mesh; agents wait) when there is no such box or nothing walkable remains; see BuildError().
	/// The mesh belongs to `root`: once root is destroyed there is no mesh, so agents of the next
	/// level wait for its Build instead of joining the old one.
	bool Build(GameObject& root);
	/// Build over every root object of the scene; the mesh stays until the next Build or Clear.
	bool BuildFromScene();
	/// Build from boxes given directly (tools, benchmarks); kept like BuildFromScene's.
	bool BuildFromBoxes(std::vector<NavBox> boxes);
	/// Drops the mesh. Agents leave the crowd but keep their destinations, and rejoin at the next Build.
	void Clear();

	bool HasMesh() const;
	/// Why the last Build made no mesh; empty after a successful one.
	const std::string& BuildError() const { return mBuildError; }
	/// Polygons of the current mesh (0 without one).
	int PolygonCount() const { return mPolygonCount; }

	/// Build parameters and crowd options; a change applies at the next Build.
	const NavSettings& Settings() const { return mSettings; }
	void SetSettings(const NavSettings& settings) { mSettings = settings; }

	/// The mesh point nearest to `point` within the box of `halfExtents` around it, or nothing (also
	/// without a mesh). Its height is the mesh's, which lies up to one cell height above the ground.
	[[nodiscard]] std::optional<Vec3> NearestPoint(const Vec3& point, const Vec3& halfExtents) const;
	/// Height of the walkable box top at (x, z) closest to `nearY` (within agentClimb plus two cell
	/// heights of it), or nothing.
	[[nodiscard]] std::optional<float> GroundHeight(float x, float z, float nearY) const;

	/// Agents in the crowd now, and enabled agents waiting outside it (no mesh, off the mesh, or the
	/// crowd full).
	int CrowdAgentCount() const;
	int WaitingAgentCount() const;

	/// Moves every agent by one frame of `dt` seconds (their objects' transforms follow). World::Frame
	/// calls it after every Update and before LateUpdate.
	void Update(float dt);

private:
	friend class NavAgent;
	struct Impl;

	/// Clears a mesh whose level root has been destroyed.
	void DropStaleMesh();

	// NavAgent's side; each is valid only for an agent registered with this world.
	void Register(NavAgent& agent);
	void Unregister(NavAgent& agent);
	bool SetDestination(NavAgent& agent, const Vec3& target);
	void ResetPath(NavAgent& agent);
	void SetStopped(NavAgent& agent, bool stopped);
	bool Warp(NavAgent& agent, const Vec3& position);
	bool IsInCrowd(const NavAgent& agent) const;
	Vec3 Velocity(const NavAgent& agent) const;
	float RemainingDistance(const NavAgent& agent) const;
	/// Adds the agent to the crowd at the mesh point nearest to its object; false when there is no
	/// mesh, no mesh point near, or no free place.
	bool Join(NavAgent& agent);
	void Leave(NavAgent& agent);
	/// Finds the destination's mesh point and, unless the agent is stopped, asks the crowd for a path.
	bool RequestTarget(NavAgent& agent);

	World& mWorld;
	NavSettings mSettings;
	std::string mBuildError;
	int mPolygonCount = 0;
	std::unique_ptr<Impl> mImpl;
};

} // namespace lineup
