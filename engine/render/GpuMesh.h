#pragma once
// A mesh in GL buffers, drawn instanced.
#include "engine/render/DrawList.h"
#include "engine/render/MeshData.h"

#include <cstddef>

namespace lineup {

/// Vertex attributes: 0 position, 1 normal (per vertex); 2..5 the model matrix's columns and 6 the
/// colour (per instance, from MeshInstance). Needs a current GL context for its whole life.
class GpuMesh
{
public:
	GpuMesh() = default;
	~GpuMesh();
	GpuMesh(const GpuMesh&) = delete;
	GpuMesh& operator=(const GpuMesh&) = delete;

	void Upload(const MeshData& mesh);
	/// One draw call for every instance; nothing when `count` is 0.
	void DrawInstanced(const MeshInstance* instances, size_t count);
	size_t TriangleCount() const { return mIndexCount / 3; }

private:
	unsigned int mVertexArray = 0;
	unsigned int mVertexBuffer = 0;
	unsigned int mIndexBuffer = 0;
	unsigned int mInstanceBuffer = 0;
	size_t mIndexCount = 0;
	size_t mInstanceCapacity = 0;
};

} // namespace lineup
