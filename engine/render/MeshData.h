#pragma once
// Triangles of a mesh on the CPU, ready for a vertex buffer.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace lineup {

/// Interleaved position and normal per vertex; triangles wind counter-clockwise seen from outside
/// (right-handed axes, y up), normals unit length and pointing out.
struct MeshData
{
	struct Vertex
	{
		Vec3 position;
		Vec3 normal;
	};
	std::vector<Vertex> vertices;
	std::vector<uint32_t> indices;

	size_t TriangleCount() const { return indices.size() / 3; }
};

} // namespace lineup
