/*
 * Keeps one mesh in GL buffers, with a vertex array that records how they feed the shader's
 * attributes. Upload stores the geometry and sets up that layout; DrawInstanced then only refills
 * the instance buffer and draws. Until an upload has set the index count, drawing returns at once.
 */
#include "engine/render/GpuMesh.h"

#include "engine/render/GlHeaders.h"

#include <cstdint>

namespace lineup {

// The attribute pointers below rely on these sizes, so an added field or padding has to stop the
// build.
static_assert(sizeof(MeshInstance) == 20 * sizeof(float), "MeshInstance is read as 20 floats per instance");
static_assert(sizeof(MeshData::Vertex) == 6 * sizeof(float), "a vertex is read as 6 floats");

GpuMesh::~GpuMesh()
{
	// GL ignores the name 0 here, so a mesh that was never uploaded needs no special case.
	glDeleteBuffers(1, &mInstanceBuffer);
	glDeleteBuffers(1, &mIndexBuffer);
	glDeleteBuffers(1, &mVertexBuffer);
	glDeleteVertexArrays(1, &mVertexArray);
}

void GpuMesh::Upload(const MeshData& mesh)
{
	// The names are created once; a later upload reuses them and replaces the contents.
	if (mVertexArray == 0)
	{
		glGenVertexArrays(1, &mVertexArray);
		glGenBuffers(1, &mVertexBuffer);
		glGenBuffers(1, &mIndexBuffer);
		glGenBuffers(1, &mInstanceBuffer);
	}
	glBindVertexArray(mVertexArray);
	glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshData::Vertex)), mesh.vertices.data(), GL_STATIC_DRAW);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), reinterpret_cast<const void*>(offsetof(MeshData::Vertex, position)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex), reinterpret_cast<const void*>(offsetof(MeshData::Vertex, normal)));
	// This binding is stored in the vertex array, so it must be made while the array is bound.
	// DrawInstanced therefore does not bind the indices again.
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(), GL_STATIC_DRAW);

	glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
	// A matrix takes four attribute locations, one per column; column 2 starts at byte 32. The
	// divisor of 1 advances them per instance instead of per vertex.
	for (GLuint column = 0; column < 4; ++column)
	{
		glEnableVertexAttribArray(2 + column);
		glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<const void*>(column * 4 * sizeof(float)));
		glVertexAttribDivisor(2 + column, 1);
	}
	glEnableVertexAttribArray(6);
	glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<const void*>(offsetof(MeshInstance, color)));
	glVertexAttribDivisor(6, 1);
	glBindVertexArray(0);
	mIndexCount = mesh.indices.size();
}

void GpuMesh::DrawInstanced(const MeshInstance* instances, size_t count)
{
	if (count == 0 || mIndexCount == 0)
		return;
	glBindVertexArray(mVertexArray);
	glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
	const GLsizeiptr bytes = static_cast<GLsizeiptr>(count * sizeof(MeshInstance));
	// Reserves half as much again, so 100 instances get room for 150 and a slowly rising count
	// does not change the size every frame.
	if (count > mInstanceCapacity)
		mInstanceCapacity = count + count / 2;
	// New storage every frame (orphaning), so the driver need not wait for last frame's draw.
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mInstanceCapacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
	glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances);
	glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mIndexCount), GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
	glBindVertexArray(0);
}

} // namespace lineup
