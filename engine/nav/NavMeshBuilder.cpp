#include "engine/nav/NavMeshBuilder.h"
#include "engine/core/Trig.h"
#include "engine/nav/DetourMemory.h"
#include "engine/nav/NavColumns.h"
#include "engine/nav/NavErode.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace lineup {

namespace {

struct RecastFree
{
	void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
	void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
	void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
	void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

NavTileData Fail(const char* why)
{
	NavTileData out;
	out.error = why;
	return out;
}

} // namespace

NavTileData NavMeshBuilder::Build(const std::vector<NavBox>& boxes, const NavSettings& s)
{
	UseKeptBlocksForDetour();
	if (boxes.empty())
		return Fail("no walkable boxes");
	if (s.cellSize <= 0.0f || s.cellHeight <= 0.0f || s.agentHeight <= 0.0f || s.agentRadius < 0.0f || s.agentClimb < 0.0f)
		return Fail("cell sizes and agent height must be > 0, agent radius and climb >= 0");

	Vec3 lo(1e30f), hi(-1e30f);
	for (const NavBox& box : boxes)
	{
		Vec3 bmin, bmax;
		box.Bounds(bmin, bmax);
		lo = glm::min(lo, bmin);
		hi = glm::max(hi, bmax);
	}
	// One spare cell around everything keeps the outermost surfaces off the grid border.
	float cs = s.cellSize;
	const float ch = s.cellHeight;
	auto gridSize = [&](int& w, int& h) {
		w = static_cast<int>(std::ceil((hi.x - lo.x) / cs)) + 2;
		h = static_cast<int>(std::ceil((hi.z - lo.z) / cs)) + 2;
	};
	int w, h;
	gridSize(w, h);
	// Large levels get the coarse cells (see NavSettings::cellBudget), then, if need be, cells large
	// enough for the hard bound on the grid.
	if (static_cast<double>(w) * h > s.cellBudget && s.maxCellSize > cs)
	{
		cs = s.maxCellSize;
		gridSize(w, h);
	}
	if (static_cast<double>(w) * h > s.maxCells)
	{
		cs *= static_cast<float>(std::sqrt(static_cast<double>(w) * h / s.maxCells)) * 1.01f;
		gridSize(w, h);
	}
	lo -= Vec3(cs, ch, cs);
	hi = lo + Vec3(w * cs, hi.y - lo.y + 2.0f * ch, h * cs);
	if ((hi.y - lo.y) / ch >= RC_SPAN_MAX_HEIGHT)
		return Fail("walkable boxes span more height than the heightfield holds at this cell height");

	rcConfig cfg{};
	cfg.width = w;
	cfg.height = h;
	cfg.cs = cs;
	cfg.ch = ch;
	cfg.walkableSlopeAngle = s.maxSlope;
	cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
	cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
	cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
	cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
	cfg.maxSimplificationError = 1.3f;
	// Small islands stay: a person may wait on a platform of a few square units.
	cfg.minRegionArea = 4;
	cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
	cfg.detailSampleDist = 6.0f * cs;
	cfg.detailSampleMaxError = ch;
	for (int i = 0; i < 3; ++i)
	{
		cfg.bmin[i] = lo[i];
		cfg.bmax[i] = hi[i];
	}

	rcContext ctx(false);
	NavColumns solid;
	solid.Reset(w, h);

	// Each box fills, in every column whose centre it covers, the whole height it occupies there:
	// a solid, where rasterising its faces would leave a walkable floor under a box that stands on
	// other ground.
	const float minNormalY = Cos(s.maxSlope * kDegToRad) - 1e-4f;
	auto spanOf = [&](float bottom, float top, unsigned short& smin, unsigned short& smax) {
		const int b = std::clamp(static_cast<int>(std::floor((bottom - lo.y) / ch)), 0, RC_SPAN_MAX_HEIGHT - 1);
		smin = static_cast<unsigned short>(b);
		smax = static_cast<unsigned short>(std::clamp(static_cast<int>(std::ceil((top - lo.y) / ch)), b + 1, RC_SPAN_MAX_HEIGHT));
	};
	for (const NavBox& box : boxes)
	{
		Vec3 bmin, bmax;
		box.Bounds(bmin, bmax);
		const int x0 = std::max(0, static_cast<int>(std::floor((bmin.x - lo.x) / cs - 0.5f)));
		const int x1 = std::min(w - 1, static_cast<int>(std::ceil((bmax.x - lo.x) / cs - 0.5f)));
		const int z0 = std::max(0, static_cast<int>(std::floor((bmin.z - lo.z) / cs - 0.5f)));
		const int z1 = std::min(h - 1, static_cast<int>(std::ceil((bmax.z - lo.z) / cs - 0.5f)));
		if (box.axis[0] == Vec3(1, 0, 0) && box.axis[1] == Vec3(0, 1, 0) && box.axis[2] == Vec3(0, 0, 1))
		{
			// An unturned box (most ground is): the same columns and spans ColumnAt gives, with the
			// column test split into its x and z halves and the span worked out once.
			unsigned short smin, smax;
			spanOf(box.center.y - box.halfExtents.y, box.center.y + box.halfExtents.y, smin, smax);
			for (int z = z0; z <= z1; ++z)
			{
				if (std::fabs(lo.z + (z + 0.5f) * cs - box.center.z) >= box.halfExtents.z)
					continue;
				for (int x = x0; x <= x1; ++x)
				{
					if (std::fabs(lo.x + (x + 0.5f) * cs - box.center.x) >= box.halfExtents.x)
						continue;
					solid.Add(x, z, smin, smax, RC_WALKABLE_AREA, cfg.walkableClimb);
				}
			}
			continue;
		}
		for (int z = z0; z <= z1; ++z)
			for (int x = x0; x <= x1; ++x)
			{
				const std::optional<NavBox::Column> column = box.ColumnAt(lo.x + (x + 0.5f) * cs, lo.z + (z + 0.5f) * cs);
				if (!column)
					continue;
				unsigned short smin, smax;
				spanOf(column->bottom, column->top, smin, smax);
				const unsigned char area = column->topNormalY >= minNormalY ? RC_WALKABLE_AREA : RC_NULL_AREA;
				solid.Add(x, z, smin, smax, area, cfg.walkableClimb);
			}
	}

	// Recast's low-hanging obstacle and low headroom filters, then its compact heightfield (see
	// NavColumns). No ledge filter: a drop leaves the cells on either side unconnected, and erosion
	// already keeps the mesh agentRadius away from every unconnected edge; the filter would take one
	// more cell.
	RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
	if (!chf || !solid.BuildCompact(cfg.walkableHeight, cfg.walkableClimb, cfg.bmin, cfg.bmax, cs, ch, *chf))
		return Fail("compact heightfield failed");
	if (!ErodeSmallRadius(*chf, cfg.walkableRadius, solid.Links()) && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
		return Fail("erosion failed");
	solid = NavColumns();
	// Layer partitioning: a quarter of watershed's cost here (no distance field), and fewer, better
	// shaped polygons than monotone partitioning.
	if (!rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea))
		return Fail("region build failed");

	RecastPtr<rcContourSet> contours(rcAllocContourSet());
	if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
		return Fail("contour build failed");
	RecastPtr<rcPolyMesh> mesh(rcAllocPolyMesh());
	if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh))
		return Fail("polygon mesh build failed");
	RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
	if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
		return Fail("detail mesh build failed");
	if (mesh->npolys == 0)
		return Fail("no walkable surface is left after erosion");
	if (mesh->nverts >= 0xffff)
		return Fail("too many vertices for one tile");

	for (int i = 0; i < mesh->npolys; ++i)
		mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

	dtNavMeshCreateParams params{};
	params.verts = mesh->verts;
	params.vertCount = mesh->nverts;
	params.polys = mesh->polys;
	params.polyAreas = mesh->areas;
	params.polyFlags = mesh->flags;
	params.polyCount = mesh->npolys;
	params.nvp = mesh->nvp;
	params.detailMeshes = detail->meshes;
	params.detailVerts = detail->verts;
	params.detailVertsCount = detail->nverts;
	params.detailTris = detail->tris;
	params.detailTriCount = detail->ntris;
	params.walkableHeight = s.agentHeight;
	params.walkableRadius = s.agentRadius;
	params.walkableClimb = s.agentClimb;
	for (int i = 0; i < 3; ++i)
	{
		params.bmin[i] = mesh->bmin[i];
		params.bmax[i] = mesh->bmax[i];
	}
	params.cs = cfg.cs;
	params.ch = cfg.ch;
	params.buildBvTree = true;

	NavTileData out;
	if (!dtCreateNavMeshData(&params, &out.data, &out.size))
		return Fail("Detour refused the tile data");
	out.polygons = mesh->npolys;
	return out;
}

} // namespace lineup
