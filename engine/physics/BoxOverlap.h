#pragma once
// Exact overlap of two oriented boxes by separating axes. Engine-internal (Bullet types): only
// engine/physics sources include it.
#include <LinearMath/btTransform.h>

namespace lineup {

/// True when the solid boxes overlap or touch: box a has half extents `ha` along the axes of `ta`'s
/// basis around `ta`'s origin, box b likewise. The fifteen separating axes of two boxes are tested
/// (the three face normals of each and the nine edge-edge cross products); nearly parallel edges
/// count as overlapping on their cross axis, where the face axes already decide. This is the
/// overlap Bullet's box-box contact test reports as contacts at zero or negative distance.
bool BoxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb);
/// The same test one axis after another, stopping at the first that separates: what BoxesOverlap
/// must answer for every pair of boxes.
bool BoxesOverlapPlain(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb);

} // namespace lineup
