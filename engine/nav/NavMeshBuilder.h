#pragma once
// Recast build of one Detour tile from solid boxes. Internal to engine/nav.
#include "engine/nav/NavBox.h"
#include "engine/nav/NavSettings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lineup {

/// Polygon flag set on every walkable polygon (Detour's default filter rejects flag 0).
constexpr unsigned short kNavWalkFlag = 0x01;

/// Detour tile data; `data` is allocated with dtAlloc and owned by the caller (hand it to
/// dtNavMesh::init with DT_TILE_FREE_DATA, or dtFree it). Null with a reason in `error` when no
/// mesh could be built.
struct NavTileData
{
	unsigned char* data = nullptr;
	int size = 0;
	int polygons = 0;
	std::string error;
};

class NavMeshBuilder
{
public:
	/// Voxelises every box as a solid (so stacked or embedded boxes leave no walkable floor inside
	/// each other), keeps the tops no steeper than maxSlope with agentHeight of headroom, erodes them
	/// by agentRadius and builds one tile covering all of them.
	static NavTileData Build(const std::vector<NavBox>& boxes, const NavSettings& settings);
};

} // namespace lineup
