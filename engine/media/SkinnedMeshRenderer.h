#pragma once
// A figure posed by the Animator on its object or the nearest one above it.
#include "engine/media/MeshRenderer.h"

namespace lineup {

/// The same material and colour rules as MeshRenderer (GetComponent<MeshRenderer>() finds it too, so
/// code that recolours "the renderer" of a part serves both); the renderer draws the figure in the
/// pose of the nearest Animator's current state. Its mesh is the figure's body, a capsule unless set;
/// the figure fills the volume that mesh would (a capsule's y -1..1), feet at its bottom, facing +z.
class SkinnedMeshRenderer : public MeshRenderer
{
public:
	SkinnedMeshRenderer()
	{
		mesh = "capsule";
		SetMesh(MeshShape::Capsule);
	}
};

} // namespace lineup
