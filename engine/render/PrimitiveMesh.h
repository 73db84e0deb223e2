#pragma once
// The primitive meshes renderers name, built in code.
#include "engine/media/MeshRenderer.h"
#include "engine/render/MeshData.h"

namespace lineup {

/// Unit sizes, centred on the origin unless said otherwise (an object's scale sizes them):
/// - box: 1 × 1 × 1;
/// - sphere: diameter 1;
/// - capsule: height 2 along y (hemispheres of radius 0.5 at y = ±0.5);
/// - cylinder: height 2 along y, radius 0.5, capped;
/// - plane: 10 × 10 in x and z at y = 0, facing +y.
MeshData BuildPrimitiveMesh(MeshShape shape);

/// A 1 × 1 square in x and z at y = 0, facing +y (blob shadows).
MeshData BuildFloorQuad();

} // namespace lineup
