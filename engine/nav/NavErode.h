#pragma once
// Erosion of the walkable spans for the small radii most levels use. Internal to engine/nav.
#include <cstdint>

struct rcCompactHeightfield;

namespace lineup {

/// The same areas rcErodeWalkableArea leaves for `radius` 1 or 2, in two passes over the spans
/// instead of Recast's four. Recast marks the spans that are unwalkable or lack a walkable neighbour
/// on one of their four sides, spreads distances from them (2 per side step, 3 per diagonal step,
/// the diagonal reached through one particular side neighbour) and drops the spans closer than twice
/// the radius. Below 4 every distance is a single step from a marked span, so radius 1 drops the
/// marked spans and radius 2 also drops their side neighbours and the diagonals Recast reaches.
/// Returns false for any other radius, or without memory (the caller runs Recast's then).
/// `links`, when given, holds each span's four neighbours by direction (-1 where none) as the
/// heightfield's connections give them (NavColumns::Links), and the first pass reads them there.
bool ErodeSmallRadius(rcCompactHeightfield& chf, int radius, const int32_t* links = nullptr);

} // namespace lineup
